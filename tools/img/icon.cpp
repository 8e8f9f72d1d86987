#include "img/icon.h"

#include <vector>

#include "formats/palette.h"
#include "io/png_io.h"

namespace veltribo::art {

std::optional<Picture> IconFromStrip(const Picture& strip, int frame, int size,
                                     std::string* error) {
  if (strip.width != kStripFrames * kFrameSize || strip.height != kFrameSize) {
    *error = "a ship strip is 224x16, not " + std::to_string(strip.width) + "x" +
             std::to_string(strip.height);
    return std::nullopt;
  }
  if (frame < 1 || frame > kStripFrames) {
    *error = "the frame is 1 to 14, not " + std::to_string(frame);
    return std::nullopt;
  }
  if (size < kFrameSize || size > 1024 || size % kFrameSize != 0) {
    *error = "the icon size is a multiple of 16 from 16 to 1024, not " + std::to_string(size);
    return std::nullopt;
  }
  const int times = size / kFrameSize;
  Picture icon = BlankPicture(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      icon.Set(x, y, strip.At((frame - 1) * kFrameSize + x / times, y / times));
  return icon;
}

bool WriteIconPng(const std::string& path, const Picture& picture, std::string* error) {
  const Palette& palette = DefaultPalette();
  std::vector<std::uint8_t> rgba;
  rgba.reserve(picture.pixels.size() * 4);
  for (std::uint8_t index : picture.pixels) {
    const Rgb& c = palette[index];
    rgba.insert(rgba.end(), {c.r, c.g, c.b, static_cast<std::uint8_t>(index == 0 ? 0 : 255)});
  }
  const Status written = WriteRgbaPng(path, picture.width, picture.height, rgba);
  if (!written) *error = written.message();
  return written.ok();
}

}  // namespace veltribo::art
