#include "frontends/shell/ship_icon.h"

#include "formats/image_file.h"
#include "formats/palette.h"

namespace veltribo {

std::vector<std::uint8_t> BlownUpFrame(std::span<const std::uint8_t> strip, int frame, int size) {
  const int times = size / kFrameSize;
  const int stripWidth = kStripFrames * kFrameSize;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      pixels[static_cast<std::size_t>(y) * size + x] =
          strip[static_cast<std::size_t>(y / times) * stripWidth + (frame - 1) * kFrameSize +
                x / times];
  return pixels;
}

std::optional<std::vector<std::uint32_t>> ShipIcon(std::span<const std::uint8_t> file, int size) {
  const Result<ImageFileView> parsed = ParseImageFile(file);
  if (!parsed || !kShipStrip.Fits(parsed->width, parsed->height) || size < kFrameSize ||
      size % kFrameSize != 0)
    return std::nullopt;
  const auto& palette = DefaultPaletteArgb();
  std::vector<std::uint32_t> argb;
  argb.reserve(static_cast<std::size_t>(size) * size);
  for (const std::uint8_t index : BlownUpFrame(parsed->pixels, 1, size))
    argb.push_back(index == 0 ? 0u : palette[index]);
  return argb;
}

}  // namespace veltribo
