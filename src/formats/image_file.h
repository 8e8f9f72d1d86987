#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/data_files.h"
#include "platform/image_block.h"
#include "platform/result.h"

namespace veltribo {

// An image file: a 7-byte header (tag 0xFD, the segment and offset it was
// saved from, the body's length, all words little-endian) and a body that is
// one image block (platform/image_block.h). The game ignores tag, segment and
// offset: it always loads into an area of its own.
inline constexpr std::size_t kImageFileHeader = 7;
inline constexpr std::uint8_t kImageFileTag = 0xFD;

struct ImageFileHeader {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  std::uint16_t length = 0;  // of the body
};

// The header at the start of `bytes`; none when fewer than 7 bytes are there.
std::optional<ImageFileHeader> ParseImageFileHeader(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> PackImageFileHeader(const ImageFileHeader& header);

// Whether `body` is a whole image block: both words present, the width a
// whole number of pixels and every pixel inside the body; if not, why not.
Status CheckImageBlock(std::span<const std::uint8_t> body);

// An image block of width x height pixels (row by row).
std::vector<std::uint8_t> PackImageBlock(int width, int height,
                                         std::span<const std::uint8_t> pixels);
// The image file around a body; the segment and offset are where the tool
// pretends the block was saved from.
std::vector<std::uint8_t> PackImageFile(std::span<const std::uint8_t> body,
                                        std::uint16_t segment = 0x1000, std::uint16_t offset = 0);

// The picture an image file holds, its pixels inside the file's bytes.
struct ImageFileView {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> pixels;
};
// The picture of a whole image file, or why there is none: the file is short,
// its body is not a whole block, or the block is empty.
Result<ImageFileView> ParseImageFile(std::span<const std::uint8_t> bytes);

// The image files the game loads, and the sizes it accepts for each.
struct ImageRole {
  std::string_view name;  // the data file's name
  std::string_view what;
  int width, height;  // exact for strips, the largest allowed otherwise
  bool strip;         // fourteen 16x16 frames side by side

  // Whether a picture of this size loads and plays; an empty one is not
  // refused here (the game loads it and draws nothing).
  bool Fits(int w, int h) const {
    return strip ? w == width && h == height : w <= width && h <= height;
  }
};

inline constexpr int kStripFrames = 14;
inline constexpr int kFrameSize = 16;

inline constexpr ImageRole kShipStrip{kShipFile, "the player's ship, fourteen 16x16 frames",
                                      kStripFrames * kFrameSize, kFrameSize, true};
inline constexpr ImageRole kFoeStrip{kFoeFile, "the opponent's ship, fourteen 16x16 frames",
                                     kStripFrames * kFrameSize, kFrameSize, true};
// The largest world sprites that their put zones keep wholly on the screen.
inline constexpr ImageRole kWorldSprite1{kSprite1File,
                                         "world sprite 1, the body the ships bounce off", 61, 50,
                                         false};
inline constexpr ImageRole kWorldSprite2{kSprite2File,
                                         "world sprite 2, the landmark the ships fly over", 79, 44,
                                         false};

// Whether a picture of this size suits the role; if not, why not.
Status CheckImageRole(const ImageRole& role, int width, int height);

}  // namespace veltribo
