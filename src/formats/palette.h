#pragma once

#include <array>
#include <cstdint>

namespace veltribo {

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

using Palette = std::array<Rgb, 256>;

// The palette a VGA card loads for BIOS mode 13h, 6-bit DAC values widened to
// 8 bits as v * 255 / 63 rounded to nearest.
const Palette& DefaultPalette();


}  // namespace veltribo
