#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace veltribo {

// A picture of an image file (earths.ani and the others): palette indices,
// row by row.
struct ImageBlock {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// The picture of an image file's bytes: a 7-byte header (tag 0xFD, segment,
// offset, body length), then the body, an image block (width in bits, height,
// the pixels). A short, empty or malformed one is refused with *error.
std::optional<ImageBlock> ReadImageFile(std::span<const std::uint8_t> bytes, std::string* error);

}  // namespace veltribo
