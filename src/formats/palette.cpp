#include "formats/palette.h"

namespace veltribo {
namespace {

using Dac = std::array<std::uint8_t, 3>;

// 24 hues around the colour wheel from blue through magenta, red, yellow and
// green back to blue; `l` holds the five levels from darkest to brightest.
Dac HueEntry(const std::array<std::uint8_t, 5>& l, int hue) {
  const std::uint8_t lo = l[0], hi = l[4];
  const int step = hue % 4;
  const std::uint8_t up = l[step];       // rising ramp lo -> hi
  const std::uint8_t down = l[4 - step];  // falling ramp hi -> lo
  switch (hue / 4) {
    case 0: return {up, lo, hi};    // blue -> magenta
    case 1: return {hi, lo, down};  // magenta -> red
    case 2: return {hi, up, lo};    // red -> yellow
    case 3: return {down, hi, lo};  // yellow -> green
    case 4: return {lo, hi, up};    // green -> cyan
    default: return {lo, down, hi}; // cyan -> blue
  }
}

std::array<Dac, 256> BuildDac() {
  std::array<Dac, 256> dac{};
  static constexpr Dac kEga[16] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) dac[i] = kEga[i];
  static constexpr std::uint8_t kGrey[16] = {0, 5, 8, 11, 14, 17, 20, 24,
                                             28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) dac[16 + i] = {kGrey[i], kGrey[i], kGrey[i]};
  // Three brightnesses, each at three saturations.
  static constexpr std::array<std::uint8_t, 5> kLevels[9] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  for (int block = 0; block < 9; ++block)
    for (int hue = 0; hue < 24; ++hue) dac[32 + block * 24 + hue] = HueEntry(kLevels[block], hue);
  // 248..255 stay black.
  return dac;
}

const std::array<Dac, 256>& DacTable() {
  static const std::array<Dac, 256> table = BuildDac();
  return table;
}

std::uint8_t Widen(std::uint8_t v) { return static_cast<std::uint8_t>((v * 255 + 31) / 63); }

}  // namespace

const Palette& DefaultPalette() {
  static const Palette palette = [] {
    Palette p{};
    for (int i = 0; i < 256; ++i) {
      const auto& d = DacTable()[i];
      p[i] = {Widen(d[0]), Widen(d[1]), Widen(d[2])};
    }
    return p;
  }();
  return palette;
}

const std::array<std::uint32_t, 256>& DefaultPaletteArgb() {
  static const std::array<std::uint32_t, 256> argb = [] {
    std::array<std::uint32_t, 256> a{};
    for (int i = 0; i < 256; ++i) a[i] = Argb(DefaultPalette()[i]);
    return a;
  }();
  return argb;
}

}  // namespace veltribo
