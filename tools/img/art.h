#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/image_file.h"
#include "io/atomic_file.h"

namespace veltribo::art {

using veltribo::WriteWholeFile;

// A picture in palette indices of the default palette, row by row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  std::uint8_t At(int x, int y) const { return pixels[Index(x, y)]; }
  void Set(int x, int y, std::uint8_t colour) { pixels[Index(x, y)] = colour; }
  friend bool operator==(const Picture&, const Picture&) = default;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  }
};

Picture BlankPicture(int width, int height, std::uint8_t colour = 0);

// What a data file is for and the sizes the game accepts for it: the game's
// four image files, and "free" for any picture that fits on the screen.
using Role = ImageRole;
std::span<const Role> Roles();
const Role* FindRole(std::string_view name);

// The image file of a picture (formats/image_file.h). The picture must fit in
// 65535 - 4 bytes.
std::vector<std::uint8_t> PackMemoryImage(const Picture& picture);
// The picture of an image file; refuses a short or malformed one.
Result<Picture> UnpackMemoryImage(std::span<const std::uint8_t> bytes);

// A source: a PNG whose pixels are all opaque colours of the default palette
// (indexed in any palette order, or RGB/RGBA) or a veltribo-pixels text file
// (see pixel_text.h), told apart by content.
Result<Picture> LoadSource(const std::string& path);

// The most an image file can hold: its header and a body of up to 65535 bytes.
inline constexpr std::size_t kMaxImageFileBytes = 7 + 65535;
// A source is a small picture; a larger file is not one.
inline constexpr std::size_t kMaxSourceBytes = 16 << 20;

// A regular file or a pipe (that brings data within a few seconds), read
// whole; refused ("PATH: reason") when longer than maxBytes.
Result<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path,
                                                std::size_t maxBytes = kMaxImageFileBytes);

// Writes a picture as an indexed PNG in the default palette.
Status WritePicturePng(const std::string& path, const Picture& picture);

}  // namespace veltribo::art
