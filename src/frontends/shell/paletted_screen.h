#pragma once
// The game's indexed picture as 32-bit pixels through a palette, kept from
// one picture to the next. From one pass to the next only a few hundred
// pixels change, so only the pixels that did are looked up again, and the
// rows that changed are told, for a caller that can copy only those.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace veltribo {

// Rows [first, first + count) of the picture.
struct RowSpan {
  int first = 0;
  int count = 0;
};

class PalettedScreen {
 public:
  // `palette`: the pixel for each of the 256 indices, in the caller's order
  // of bytes (0xAARRGGBB for SDL, red first in memory for a canvas).
  explicit PalettedScreen(const std::array<std::uint32_t, 256>& palette) : palette_(palette) {}

  // Brings the pixels up to `indexed` (w x h); the rows that differ from the
  // last picture. The first picture, and the first at a new size, is all rows.
  RowSpan Update(const std::uint8_t* indexed, int w, int h);

  const std::uint32_t* pixels() const { return pixels_.data(); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  std::array<std::uint32_t, 256> palette_;
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;
  std::vector<std::uint8_t> shown_;  // the indexed picture pixels_ holds
};

}  // namespace veltribo
