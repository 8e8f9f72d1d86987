#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fm/opl_chip.h"
#include "formats/number_text.h"

namespace veltribo::fm::testing {

using Patch = std::vector<std::pair<std::uint8_t, std::uint8_t>>;

// A held two-operator tone on channel 0 in the game's register order: key
// off, modulator and carrier set-up, F-number, waveforms, key on.
inline Patch HeldTone(int fnum, int block, std::uint8_t waveform = 0) {
  const auto hi = static_cast<std::uint8_t>((block << 2) | (fnum >> 8));
  return {{0xB0, hi},
          {0x20, 0x21},  // sustained envelope, multiple 1
          {0x23, 0x21},
          {0x40, 0x3F},  // modulator silent: the carrier alone
          {0x43, 0x00},  // carrier at full level
          {0x60, 0xF0},  // instant attack, no decay
          {0x63, 0xF0},
          {0x80, 0x0F},
          {0x83, 0x0F},
          {0xA0, static_cast<std::uint8_t>(fnum & 0xFF)},
          {0xBD, 0x00},
          {0xC0, 0x00},
          {0xE0, waveform},
          {0xE3, waveform},
          {0xB0, static_cast<std::uint8_t>(0x20 | hi)}};
}

// The shot sound the game ships (the data folder's Various.sfx, its second
// line): channel 0's registers in the order the game writes a sound line to
// them. Empty when the built data file is missing.
inline Patch ShotPatch() {
  constexpr std::uint8_t kChannel0[15] = {0xB0, 0x20, 0x23, 0x40, 0x43, 0x60, 0x63, 0x80,
                                          0x83, 0xA0, 0xBD, 0xC0, 0xE0, 0xE3, 0xB0};
  std::ifstream in(VELTRIBO_DATA_DIR "/Various.sfx", std::ios::binary);
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  Patch patch;
  for (std::size_t k = 0; k < 15 && line.size() >= 60; ++k) {
    const double v = TextToNumber(std::string_view(line).substr(k * 4, 4));
    patch.emplace_back(kChannel0[k], static_cast<std::uint8_t>(static_cast<int>(v) & 0xFF));
  }
  return patch;
}

inline void Play(OplChip& chip, const Patch& patch) {
  for (auto [reg, value] : patch) chip.Write(reg, value);
}

inline std::vector<std::int16_t> Render(OplChip& chip, std::size_t n) {
  std::vector<std::int16_t> out(n);
  chip.Render(out);
  return out;
}

inline int Peak(std::span<const std::int16_t> s) {
  int peak = 0;
  for (auto v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

inline int Negatives(std::span<const std::int16_t> s, int below = -64) {
  return static_cast<int>(
      std::count_if(s.begin(), s.end(), [&](std::int16_t v) { return v < below; }));
}

// The fundamental by autocorrelation: the first lag whose correlation comes
// close to the best, refined between its neighbours.
inline double Pitch(std::span<const std::int16_t> s, int rate, double lo = 40, double hi = 4000) {
  const int minLag = static_cast<int>(rate / hi), maxLag = static_cast<int>(rate / lo);
  const std::size_t n = s.size() - static_cast<std::size_t>(maxLag) - 1;
  std::vector<double> r(static_cast<std::size_t>(maxLag) + 2, 0.0);
  for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += double(s[i]) * s[i + static_cast<std::size_t>(lag)];
    r[static_cast<std::size_t>(lag)] = sum;
  }
  const double best = *std::max_element(r.begin() + minLag, r.begin() + maxLag + 1);
  for (int lag = minLag; lag <= maxLag; ++lag) {
    const auto k = static_cast<std::size_t>(lag);
    if (r[k] >= 0.9 * best && r[k] >= r[k - 1] && r[k] >= r[k + 1]) {
      const double denom = r[k - 1] - 2 * r[k] + r[k + 1];
      const double shift = denom == 0 ? 0 : 0.5 * (r[k - 1] - r[k + 1]) / denom;
      return rate / (lag + shift);
    }
  }
  return 0;
}

inline double ExpectedPitch(int fnum, int block) {
  return fnum * 49716.0 / std::pow(2.0, 20 - block);
}

}  // namespace veltribo::fm::testing
