#include "frontends/config/data_folder.h"

#include <cstdlib>
#include <filesystem>

#include "frontends/config/setting_value.h"
#include "io/machine.h"
#include "io/path_text.h"

namespace veltribo {
namespace {

bool HoldsTheData(const std::filesystem::path& dir) {
  for (const char* name : kDataFiles) {
    auto info = TheMachine().Stat(TextOf(dir / name));
    if (!info || info->type != FileInfo::Type::kFile) return false;
  }
  return true;
}

}  // namespace

std::string ProgramDir() {
  const std::string exe = ProgramPath();
  return exe.empty() ? std::string() : TextOf(PathOf(exe).parent_path());
}

std::string PlayerDataDir() {
#ifdef _WIN32
  // Beside the settings file, where Windows keeps a program's files for the player.
  const std::string appData = EnvironmentText("APPDATA");
  return appData.empty() ? std::string() : TextOf(PathOf(appData) / "veltribo" / "data");
#else
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return TextOf(PathOf(xdg) / "veltribo" / "data");
  const char* home = std::getenv("HOME");
  if (home && *home) return TextOf(PathOf(home) / ".local" / "share" / "veltribo" / "data");
  return {};
#endif
}

std::string PlayerStateDir() {
#ifdef _WIN32
  // Not carried to another machine with the settings: %LOCALAPPDATA%.
  const std::string localAppData = EnvironmentText("LOCALAPPDATA");
  return localAppData.empty() ? std::string() : TextOf(PathOf(localAppData) / "veltribo");
#else
  const char* xdg = std::getenv("XDG_STATE_HOME");
  if (xdg && *xdg == '/') return TextOf(PathOf(xdg) / "veltribo");
  const char* home = std::getenv("HOME");
  if (home && *home) return TextOf(PathOf(home) / ".local" / "state" / "veltribo");
  return {};
#endif
}

DataFolder FindDataFolder(const std::string& programDir, const std::string& playerDir) {
  namespace fs = std::filesystem;
  std::vector<fs::path> candidates{"."};
  if (!playerDir.empty()) candidates.push_back(PathOf(playerDir));
  if (!programDir.empty()) {
    candidates.push_back(PathOf(programDir) / "data");
#ifndef _WIN32
    // An install's (Windows has none: the zip's data is beside the program).
    candidates.push_back(
        (PathOf(programDir) / ".." / "share" / "veltribo" / "data").lexically_normal());
#endif
  }
  DataFolder found;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (HoldsTheData(candidates[i])) {
      found.dir = i == 0 ? "" : TextOf(candidates[i]);
      found.tried.clear();
      return found;
    }
    found.tried.push_back(i > 0 ? TextOf(candidates[i])
                                : TheMachine().CurrentFolder().value_or("."));
  }
  return found;
}

}  // namespace veltribo
