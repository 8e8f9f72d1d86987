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

// A colour as an opaque 32-bit pixel, 0xAARRGGBB: the window's, its icon's
// and (bytes swapped) the page's canvas's.
constexpr std::uint32_t Argb(const Rgb& c) {
  return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}
// The default palette as such pixels.
const std::array<std::uint32_t, 256>& DefaultPaletteArgb();

}  // namespace veltribo
