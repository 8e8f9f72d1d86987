#include "frontends/sdl/screenshot_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontends/run/screenshot.h"

namespace veltribo {

std::string NumberedScreenshotName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "veltribo-%04d.png", number);
  return name;
}

std::optional<std::string> ScreenshotSaver::Save(const Screen& screen, std::string* error) {
  const std::filesystem::path temporary =
      folder_ / (".veltribo-screenshot-" + std::to_string(::getpid()) + ".png");
  if (!WriteScreenshot(temporary.string(), screen, error)) return std::nullopt;
  std::optional<std::string> saved;
  for (; next_ <= kLastNumber; ++next_) {
    const std::string name = NumberedScreenshotName(next_);
    if (::link(temporary.c_str(), (folder_ / name).c_str()) == 0) {
      saved = name;
      ++next_;
      break;
    }
    if (errno != EEXIST) {
      *error = (folder_ / name).string() + ": " + std::strerror(errno);
      break;
    }
  }
  if (!saved && next_ > kLastNumber) *error = "every screenshot number up to 99999 is taken";
  ::unlink(temporary.c_str());
  return saved;
}

}  // namespace veltribo
