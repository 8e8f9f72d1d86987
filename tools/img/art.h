#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// What a data file is for, and the sizes the game accepts for it.
struct Role {
  std::string_view name;  // the data file's name, or "free"
  std::string_view what;
  int width, height;  // exact for strips, the largest allowed otherwise
  bool strip;         // fourteen 16x16 frames side by side
};

inline constexpr int kStripFrames = 14;
inline constexpr int kFrameSize = 16;

std::span<const Role> Roles();
const Role* FindRole(std::string_view name);
// Empty when the picture suits the role, otherwise why not.
std::string CheckRole(const Role& role, int width, int height);

// The MemoryImageFile bytes of a picture: tag 0xFD, segment, offset, length,
// then the picture as an image block. The picture must fit in 65535 - 4 bytes.
std::vector<std::uint8_t> PackMemoryImage(const Picture& picture);
// The picture of a MemoryImageFile; refuses a short or malformed one.
std::optional<Picture> UnpackMemoryImage(std::span<const std::uint8_t> bytes, std::string* error);

// A source: an indexed PNG in the default palette or a veltribo-pixels text
// file (see pixel_text.h), told apart by content.
std::optional<Picture> LoadSource(const std::string& path, std::string* error);

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::string* error);

// Writes a picture as an indexed PNG in the default palette.
bool WritePicturePng(const std::string& path, const Picture& picture, std::string* error);

}  // namespace veltribo::art
