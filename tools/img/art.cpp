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

constexpr std::size_t kHeaderBytes = 7;
constexpr std::uint8_t kTag = 0xFD;
// Where the tool pretends the block was saved from; the game ignores both.
constexpr std::uint16_t kSegment = 0x1000;
constexpr std::uint16_t kOffset = 0x0000;

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

std::string Size(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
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
      {"earths.ani", "the player's ship, fourteen 16x16 frames", 224, 16, true},
      {"dglf.ani", "the opponent's ship, fourteen 16x16 frames", 224, 16, true},
      {"dglibi.put", "world sprite 1, the body the ships bounce off", 61, 50, false},
      {"dgbisc.put", "world sprite 2, the landmark the ships fly over", 79, 44, false},
      {"free", "any picture that fits on the screen", 320, 200, false},
  }};
  return kRoles;
}

const Role* FindRole(std::string_view name) {
  for (const Role& role : Roles())
    if (role.name == name) return &role;
  return nullptr;
}

std::string CheckRole(const Role& role, int width, int height) {
  if (width < 1 || height < 1) return "an empty picture (" + Size(width, height) + ")";
  if (role.strip) {
    if (width != role.width || height != role.height)
      return std::string(role.name) + " must be exactly " + Size(role.width, role.height) +
             " (fourteen 16x16 frames side by side), not " + Size(width, height);
  } else if (width > role.width || height > role.height) {
    return std::string(role.name) + " may be at most " + Size(role.width, role.height) + ", not " +
           Size(width, height);
  }
  return {};
}

std::vector<std::uint8_t> PackMemoryImage(const Picture& picture) {
  const std::size_t length = kBlockHeader + picture.pixels.size();
  std::vector<std::uint8_t> bytes(kHeaderBytes + length);
  bytes[0] = kTag;
  WriteWord(bytes, 1, kSegment);
  WriteWord(bytes, 3, kOffset);
  WriteWord(bytes, 5, static_cast<std::uint16_t>(length));
  const std::span<std::uint8_t> body = std::span(bytes).subspan(kHeaderBytes);
  WriteWord(body, 0, static_cast<std::uint16_t>(picture.width * 8));
  WriteWord(body, 2, static_cast<std::uint16_t>(picture.height));
  std::copy(picture.pixels.begin(), picture.pixels.end(), body.begin() + kBlockHeader);
  return bytes;
}

std::optional<Picture> UnpackMemoryImage(std::span<const std::uint8_t> bytes, std::string* error) {
  if (bytes.size() < kHeaderBytes) {
    SetError(error, "only " + std::to_string(bytes.size()) +
                        " bytes, shorter than the 7-byte header of an image file");
    return std::nullopt;
  }
  const std::size_t length = ReadWord(bytes, 5);
  if (bytes.size() - kHeaderBytes < length) {
    SetError(error, "the header gives a body of " + std::to_string(length) + " bytes but only " +
                        std::to_string(bytes.size() - kHeaderBytes) + " follow");
    return std::nullopt;
  }
  const std::span<const std::uint8_t> body = bytes.subspan(kHeaderBytes, length);
  if (length < kBlockHeader) {
    SetError(error,
             "a body of " + std::to_string(length) + " bytes is too short for an image block");
    return std::nullopt;
  }
  const int widthBits = ReadWord(body, 0);
  const int height = ReadWord(body, 2);
  if (widthBits % 8 != 0) {
    SetError(error, "the width word " + std::to_string(widthBits) +
                        " is not a whole number of pixels (a multiple of 8)");
    return std::nullopt;
  }
  const int width = widthBits / 8;
  if (width == 0 || height == 0) {
    SetError(error, "the image block is empty (" + Size(width, height) + ")");
    return std::nullopt;
  }
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (length - kBlockHeader < count) {
    SetError(error, "a " + Size(width, height) + " block needs " +
                        std::to_string(kBlockHeader + count) + " body bytes but the body has " +
                        std::to_string(length));
    return std::nullopt;
  }
  const auto pixels = body.subspan(kBlockHeader, count);
  return Picture{width, height, std::vector<std::uint8_t>(pixels.begin(), pixels.end())};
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
  auto written =
      WriteIndexedPng(path, picture.width, picture.height, picture.pixels, DefaultPalette());
  if (!written && error != nullptr) *error = written.message();
  return written.ok();
}

}  // namespace veltribo::art
