#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veltribo {

// Rounds to the nearest whole number, ties to even. Values beyond +-1e6 (and
// NaN) come back as +-1e6 so that they land far off the screen.
inline int RoundToInt(double value) {
  constexpr double kFar = 1e6;
  if (!(value > -kFar)) return value != value ? static_cast<int>(kFar) : -static_cast<int>(kFar);
  if (value > kFar) return static_cast<int>(kFar);
    // Within +-1e6 the result fits an int. The drawing rounds every coordinate
    // through here, so it is done inline, in the current rounding mode exactly
    // as nearbyint: by the SSE2 conversion where there is one, elsewhere by
    // adding and taking away 1.5 * 2^52.
#if defined(__SSE2__)
  return _mm_cvtsd_si32(_mm_set_sd(value));
#else
  constexpr double kShift = 0x1.8p52;
  return static_cast<int>((value + kShift) - kShift);
#endif
}

// How far a circle of radius v reaches up and down: the vertical axis is
// squeezed by 213/256 so that circles look round on a 4:3 monitor.
constexpr int SqueezedHeight(int v) { return static_cast<int>((213ll * v + 128) / 256); }

}  // namespace veltribo
