#include "img/art.h"


#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "img/pixel_text.h"
#include "formats/image_file.h"
#include "formats/palette.h"
#include "platform/services.h"
#include "io/input_stream.h"
#include "io/png_io.h"

namespace veltribo::art {
namespace {

std::string RgbText(const Rgb& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The lowest index of the default palette with this colour. Some colours
// appear twice (black at 0, 16 and 248..255, white at 15 and 31); nothing in
// the game reads pixels back, so which one is taken shows only in the file.
std::optional<std::uint8_t> DefaultIndexOf(const Rgb& colour) {
  const Palette& standard = DefaultPalette();
  for (std::size_t i = 0; i < standard.size(); ++i)
    if (standard[i] == colour) return static_cast<std::uint8_t>(i);
  return std::nullopt;
}

std::string Where(const std::string& path, std::size_t at, int width) {
  return path + ": pixel (" + std::to_string(at % static_cast<std::size_t>(width)) + ", " +
         std::to_string(at / static_cast<std::size_t>(width)) + ")";
}

std::string NotInPalette(const std::string& where, const std::string& colour) {
  return where + " has colour " + colour + ", which is outside the game's palette";
}

// Image editors reorder, trim or rebuild a palette when they save, or save
// colours instead: every pixel is matched to the default palette by its
// colour. An index whose colour is the default one at that index stays as it
// is, so a file this tool wrote comes back exactly.
Result<Picture> LoadPngSource(const std::string& path) {
  if (auto image = ReadIndexedPng(path)) {
    const Palette& standard = DefaultPalette();
    std::array<std::optional<std::uint8_t>, 256> map{};
    for (std::size_t i = 0; i < image->palette.size(); ++i)
      map[i] = image->palette[i] == standard[i] ? std::optional(static_cast<std::uint8_t>(i))
                                                : DefaultIndexOf(image->palette[i]);
    for (std::size_t at = 0; at < image->pixels.size(); ++at) {
      const std::uint8_t index = image->pixels[at];
      if (index >= image->palette.size()) {
        return Error{Where(path, at, image->width) + " uses index " + std::to_string(index) +
                     ", beyond the " + std::to_string(image->palette.size()) +
                     " entries of the file's palette"};
      }
      if (!map[index])
        return Error{NotInPalette(Where(path, at, image->width), RgbText(image->palette[index]))};
      image->pixels[at] = *map[index];
    }
    return Picture{image->width, image->height, std::move(image->pixels)};
  }
  VELTRIBO_TRY_KEEP(image, ReadColourPng(path));
  Picture picture = BlankPicture(image.width, image.height);
  for (std::size_t at = 0; at < image.pixels.size(); ++at) {
    const Rgba& c = image.pixels[at];
    const Rgb rgb{c.r, c.g, c.b};
    const auto index = c.a == 255 ? DefaultIndexOf(rgb) : std::nullopt;
    if (!index) {
      // The game's screen has no see-through colours.
      const std::string colour =
          c.a == 255 ? RgbText(rgb)
                     : "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " +
                           std::to_string(c.b) + ", alpha " + std::to_string(c.a) + ")";
      return Error{NotInPalette(Where(path, at, image.width), colour)};
    }
    picture.pixels[at] = *index;
  }
  return picture;
}

}  // namespace

Picture BlankPicture(int width, int height, std::uint8_t colour) {
  return Picture{width, height,
                 std::vector<std::uint8_t>(
                     static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour)};
}

std::span<const Role> Roles() {
  static constexpr std::array<Role, 5> kRoles = {{
      kShipStrip,
      kFoeStrip,
      kWorldSprite1,
      kWorldSprite2,
      {"free", "any picture that fits on the screen", kScreenWidth, kScreenHeight, false},
  }};
  return kRoles;
}

const Role* FindRole(std::string_view name) {
  for (const Role& role : Roles())
    if (role.name == name) return &role;
  return nullptr;
}

std::vector<std::uint8_t> PackMemoryImage(const Picture& picture) {
  return PackImageFile(PackImageBlock(picture.width, picture.height, picture.pixels));
}

Result<Picture> UnpackMemoryImage(std::span<const std::uint8_t> bytes) {
  VELTRIBO_TRY_KEEP(image, ParseImageFile(bytes));
  return Picture{image.width, image.height,
                 std::vector<std::uint8_t>(image.pixels.begin(), image.pixels.end())};
}

Result<Picture> LoadSource(const std::string& path) {
  VELTRIBO_TRY_KEEP(bytes, ReadWholeFile(path, kMaxSourceBytes));
  static constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P',  'N',  'G',
                                                                '\r', '\n', 0x1A, '\n'};
  if (bytes.size() >= kPngSignature.size() &&
      std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin()))
    return LoadPngSource(path);
  return ParsePixelText(std::string(bytes.begin(), bytes.end()), path);
}

Result<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
  // Only a file or a pipe that brings data in time: a device could bring
  // bytes for ever, and a pipe nobody writes to would be waited on for ever.
  VELTRIBO_TRY_KEEP(in, InputStream::Open(path, InputStream::Kinds::kFilesAndPipes));
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 65536> chunk;
  for (;;) {
    // One byte more than may be read tells a file that is longer.
    const std::size_t room = maxBytes + 1 - bytes.size();
    VELTRIBO_TRY_KEEP(got, in.Read(std::span(chunk.data(), std::min(chunk.size(), room))));
    if (got == 0) return bytes;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    if (bytes.size() > maxBytes)
      return Error{path + ": longer than " + std::to_string(maxBytes) + " bytes"};
  }
}

Status WritePicturePng(const std::string& path, const Picture& picture) {
  return WriteIndexedPng(path, picture.width, picture.height, picture.pixels, DefaultPalette());
}

}  // namespace veltribo::art
