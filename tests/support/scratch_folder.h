#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace veltribo::testing {

// An empty folder of the running test's own under the system's temporary
// folder, removed with everything in it when the test ends. The process id in
// its name keeps two test runs at once apart. With VELTRIBO_KEEP_SCRATCH set,
// a failed test's folder stays for a look and its path is printed.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix + "-" + std::to_string(::getpid());
    if (info != nullptr) name += std::string("-") + info->test_suite_name() + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';  // parameterised tests' names hold slashes
    path_ = std::filesystem::temp_directory_path() / name;
    Remove();
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    if (std::getenv("VELTRIBO_KEEP_SCRATCH") != nullptr && ::testing::Test::HasFailure()) {
      std::fprintf(stderr, "scratch folder kept: %s\n", path_.string().c_str());
      return;
    }
    Remove();
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Whatever a test left, names past Windows' 260 characters included
  // (reached through the verbatim \\?\ form there).
  void Remove() const {
    std::error_code ignored;
#ifdef _WIN32
    std::filesystem::remove_all(L"\\\\?\\" + std::filesystem::absolute(path_).wstring(), ignored);
#endif
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }
  operator const std::filesystem::path&() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace veltribo::testing
