#include "frontends/run/screenshot.h"

#include "formats/palette.h"
#include "io/png_io.h"

namespace veltribo {

bool WriteScreenshot(const std::string& path, const Screen& screen, std::string* error) {
  return WriteIndexedPng(path, kScreenWidth, kScreenHeight, screen.pixels, DefaultPalette(), error);
}

}  // namespace veltribo
