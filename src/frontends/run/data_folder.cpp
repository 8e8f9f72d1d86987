#include "frontends/run/data_folder.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace veltribo {
namespace {

bool HoldsTheData(const std::filesystem::path& dir) {
  for (const char* name : kDataFiles) {
    struct stat st {};
    if (::stat((dir / name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  }
  return true;
}

}  // namespace

std::string ProgramDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

DataFolder FindDataFolder(const std::string& programDir) {
  namespace fs = std::filesystem;
  std::vector<fs::path> candidates{"."};
  if (!programDir.empty()) {
    candidates.push_back(fs::path(programDir) / "data");
    candidates.push_back((fs::path(programDir) / ".." / "share" / "veltribo" / "data").lexically_normal());
  }
  DataFolder found;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (HoldsTheData(candidates[i])) {
      found.dir = i == 0 ? "" : candidates[i].string();
      found.tried.clear();
      return found;
    }
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    found.tried.push_back(i > 0 ? candidates[i].string() : ec ? "." : cwd.string());
  }
  return found;
}

}  // namespace veltribo
