#include "img/icon.h"

#include <cstdio>
#include <vector>

#include "formats/palette.h"
#include "frontends/shell/ship_icon.h"
#include "io/png_io.h"

namespace veltribo::art {

Result<Picture> IconFromStrip(const Picture& strip, int frame, int size) {
  if (strip.width != kStripFrames * kFrameSize || strip.height != kFrameSize)
    return Error{"a ship strip is 224x16, not " + std::to_string(strip.width) + "x" +
                 std::to_string(strip.height)};
  if (frame < 1 || frame > kStripFrames)
    return Error{"the frame is 1 to 14, not " + std::to_string(frame)};
  if (size < kFrameSize || size > 1024 || size % kFrameSize != 0)
    return Error{"the icon size is a multiple of 16 from 16 to 1024, not " + std::to_string(size)};
  return Picture{size, size, BlownUpFrame(strip.pixels, frame, size)};
}

namespace {

// The default palette's colours with colour 0 transparent.
std::vector<std::uint8_t> IconRgba(const Picture& picture) {
  const Palette& palette = DefaultPalette();
  std::vector<std::uint8_t> rgba;
  rgba.reserve(picture.pixels.size() * 4);
  for (std::uint8_t index : picture.pixels) {
    const Rgb& c = palette[index];
    rgba.insert(rgba.end(), {c.r, c.g, c.b, static_cast<std::uint8_t>(index == 0 ? 0 : 255)});
  }
  return rgba;
}

void PutLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

Result<std::vector<std::uint8_t>> IconIco(const Picture& strip, int size) {
  std::vector<std::vector<std::uint8_t>> images;
  std::vector<int> sizes;
  for (int s : {16, 32, 48, 64, 128, 256}) {
    if (s > size) break;
    VELTRIBO_TRY_KEEP(icon, IconFromStrip(strip, 1, s));
    VELTRIBO_TRY_KEEP(png, EncodeRgbaPng(s, s, IconRgba(icon)));
    images.push_back(std::move(png));
    sizes.push_back(s);
  }
  if (images.empty() || size > 256 || size % kFrameSize != 0)
    return Error{"a Windows icon is a multiple of 16 from 16 to 256, not " + std::to_string(size)};
  // The header, one entry an image (256 is written as 0), then the images.
  std::vector<std::uint8_t> ico;
  PutLittle(ico, 0, 2);
  PutLittle(ico, 1, 2);
  PutLittle(ico, static_cast<std::uint32_t>(images.size()), 2);
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    PutLittle(ico, static_cast<std::uint32_t>(sizes[i] & 0xFF), 1);
    PutLittle(ico, static_cast<std::uint32_t>(sizes[i] & 0xFF), 1);
    PutLittle(ico, 0, 2);   // no palette, reserved
    PutLittle(ico, 1, 2);   // planes
    PutLittle(ico, 32, 2);  // bits a pixel
    PutLittle(ico, static_cast<std::uint32_t>(images[i].size()), 4);
    PutLittle(ico, offset, 4);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) ico.insert(ico.end(), image.begin(), image.end());
  return ico;
}

Status WriteIconPng(const std::string& path, const Picture& picture) {
  return WriteRgbaPng(path, picture.width, picture.height, IconRgba(picture));
}

std::string IconSvg(const Picture& picture, int size) {
  const Palette& palette = DefaultPalette();
  char colour[8];
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(size) +
                    "\" height=\"" + std::to_string(size) + "\" viewBox=\"0 0 " +
                    std::to_string(picture.width) + " " + std::to_string(picture.height) +
                    "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width;) {
      const std::uint8_t index = picture.At(x, y);
      int run = 1;
      while (x + run < picture.width && picture.At(x + run, y) == index) ++run;
      if (index != 0) {
        const Rgb& c = palette[index];
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", c.r, c.g, c.b);
        svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               std::to_string(run) + "\" height=\"1\" fill=\"" + colour + "\"/>\n";
      }
      x += run;
    }
  return svg + "</svg>\n";
}

}  // namespace veltribo::art
