#include "frontends/run/screenshot.h"

#include "formats/palette.h"
#include "io/png_io.h"

namespace veltribo {

Result<std::vector<std::uint8_t>> EncodeScreenshot(const Screen& screen) {
  return EncodeIndexedPng(kScreenWidth, kScreenHeight, screen.pixels, DefaultPalette());
}

Status WriteScreenshot(const std::string& path, const Screen& screen) {
  return WriteIndexedPng(path, kScreenWidth, kScreenHeight, screen.pixels, DefaultPalette());
}

}  // namespace veltribo
