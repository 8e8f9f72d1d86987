#include "img/art.h"


#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "img/pixel_text.h"
#include "formats/palette.h"
#include "platform/services.h"
#include "io/png_io.h"

namespace veltribo::art {
namespace {

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

std::string RgbText(const Rgb& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

std::optional<Picture> LoadPngSource(const std::string& path, std::string* error) {
  auto image = ReadIndexedPng(path, error);
  if (!image) return std::nullopt;
  const Palette& standard = DefaultPalette();
  // Only the colours the picture uses must agree with the default palette;
  // the game shows indices, so any other entry would change on screen.
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const std::uint8_t index =
          image->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image->width) +
                        static_cast<std::size_t>(x)];
      const std::string where = path + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") uses index " + std::to_string(index);
      if (index >= image->palette.size()) {
        SetError(error, where + ", beyond the " + std::to_string(image->palette.size()) +
                            " entries of the file's palette");
        return std::nullopt;
      }
      if (!(image->palette[index] == standard[index])) {
        SetError(error, where + " with colour " + RgbText(image->palette[index]) +
                            ", but the default palette has " + RgbText(standard[index]) +
                            " there: the colour is outside the game's palette");
        return std::nullopt;
      }
    }
  }
  return Picture{image->width, image->height, std::move(image->pixels)};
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

std::optional<Picture> UnpackMemoryImage(std::span<const std::uint8_t> bytes, std::string* error) {
  const ParsedImageFile parsed = ParseImageFile(bytes);
  if (!parsed.image) {
    SetError(error, parsed.fault);
    return std::nullopt;
  }
  const ImageFileView& image = *parsed.image;
  return Picture{image.width, image.height,
                 std::vector<std::uint8_t>(image.pixels.begin(), image.pixels.end())};
}

std::optional<Picture> LoadSource(const std::string& path, std::string* error) {
  auto bytes = ReadWholeFile(path, error);
  if (!bytes) return std::nullopt;
  static constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P',  'N',  'G',
                                                                '\r', '\n', 0x1A, '\n'};
  if (bytes->size() >= kPngSignature.size() &&
      std::equal(kPngSignature.begin(), kPngSignature.end(), bytes->begin()))
    return LoadPngSource(path, error);
  return ParsePixelText(std::string(bytes->begin(), bytes->end()), path, error);
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path,
                                                       std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    SetError(error, path + ": cannot open: " + std::strerror(errno));
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 65536> chunk;
  std::size_t n = 0;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), file)) > 0)
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
  const bool failed = std::ferror(file) != 0;
  const int savedErrno = errno;
  std::fclose(file);
  if (failed) {
    SetError(error, path + ": cannot read: " + std::strerror(savedErrno));
    return std::nullopt;
  }
  return bytes;
}

bool WritePicturePng(const std::string& path, const Picture& picture, std::string* error) {
  return WriteIndexedPng(path, picture.width, picture.height, picture.pixels, DefaultPalette(),
                         error);
}

}  // namespace veltribo::art
