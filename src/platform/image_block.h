#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace veltribo {

// An image block, as GetBlock writes it and PutBlock reads it: a width word
// (pixels * 8), a height word, then the pixels row by row. Words are
// little-endian, as everywhere in the game's files.
inline constexpr std::size_t kBlockHeader = 4;

inline std::uint16_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline void WriteWord(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The width in pixels and the height a block's header gives.
inline int BlockWidth(std::span<const std::uint8_t> block) { return ReadWord(block, 0) / 8; }
inline int BlockHeight(std::span<const std::uint8_t> block) { return ReadWord(block, 2); }

inline void WriteBlockHeader(std::span<std::uint8_t> block, int width, int height) {
  WriteWord(block, 0, static_cast<std::uint16_t>(width * 8));
  WriteWord(block, 2, static_cast<std::uint16_t>(height));
}

}  // namespace veltribo
