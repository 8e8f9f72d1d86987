#include "frontends/shell/ship_icon.h"

#include "formats/image_file.h"
#include "formats/palette.h"

namespace veltribo {

std::optional<std::vector<std::uint32_t>> ShipIcon(std::span<const std::uint8_t> file, int size) {
  const Result<ImageFileView> parsed = ParseImageFile(file);
  if (!parsed || !kShipStrip.Fits(parsed->width, parsed->height) ||
      size < kFrameSize || size % kFrameSize != 0)
    return std::nullopt;
  const ImageFileView& strip = *parsed;
  const Palette& palette = DefaultPalette();
  const int times = size / kFrameSize;
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const std::uint8_t index =
          strip.pixels[static_cast<std::size_t>(y / times) * strip.width + x / times];
      const Rgb& c = palette[index];
      argb[static_cast<std::size_t>(y) * size + x] =
          index == 0 ? 0u
                     : 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
  return argb;
}

}  // namespace veltribo
