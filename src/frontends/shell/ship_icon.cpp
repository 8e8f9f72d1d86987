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
  const auto& palette = DefaultPaletteArgb();
  const int times = size / kFrameSize;
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const std::uint8_t index =
          strip.pixels[static_cast<std::size_t>(y / times) * strip.width + x / times];
      argb[static_cast<std::size_t>(y) * size + x] = index == 0 ? 0u : palette[index];
    }
  return argb;
}

}  // namespace veltribo
