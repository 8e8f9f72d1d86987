#pragma once

#include <algorithm>

namespace veltribo::fm {

// The player's volume, 0 (silent) to 100, as a gain on the chip's output.
// The scale goes by the square, so equal steps sound like roughly equal
// changes. It is set for the game's only sound, the shot, which the chip
// makes at about -20 dBFS: at the default it peaks near -6 dBFS, at 100 near
// -1.3 dBFS, never clipping.
inline constexpr int kMinVolume = 0;
inline constexpr int kMaxVolume = 100;
inline constexpr int kDefaultVolume = 75;

inline double VolumeGain(int volume) {
  constexpr double kGainAtFull = 9.0;
  const double v = std::clamp(volume, kMinVolume, kMaxVolume) / double(kMaxVolume);
  return kGainAtFull * v * v;
}

}  // namespace veltribo::fm
