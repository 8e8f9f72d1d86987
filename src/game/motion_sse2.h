#pragma once

// The world's motion four points at a time, for the routines' paths on
// machines with SSE2 (starfield_sse2.cpp, shots_sse2.cpp): each lane moves
// exactly as motion.h moves a point alone.
#if defined(__SSE2__)
#include <emmintrin.h>

#include "game/motion.h"

namespace veltribo::motion {

// Four points at a time, each lane moved exactly as ScrollPoint and WrapPoint
// move a point alone: widened to double, stepped, narrowed to a single, one
// rounding per step. A step by a component that is itself a single is taken
// in single arithmetic: rounding the exact sum once to a single gives what
// rounding the double sum to a single gives, as a double holds more than
// 2 x 24 + 2 bits.
class Scroll4 {
 public:
  Scroll4(const Scroll& s, int times) : times_(times) {
    // Each step as an addition: east and south are taken away.
    const double by[4] = {s.north, -s.east, -s.south, s.west};
    constexpr double kLargestSingle = 0x1.fffffep127;
    for (int c = 0; c < 4; ++c) {
      const bool fits = by[c] >= -kLargestSingle && by[c] <= kLargestSingle;
      const float near = fits ? static_cast<float>(by[c]) : 0.0f;
      single_[c] = fits && static_cast<double>(near) == by[c];
      inSingle_[c] = _mm_set1_ps(near);
      inDouble_[c] = _mm_set1_pd(by[c]);
    }
  }

  // y takes north then south, x east then west, each `times` over.
  void Apply(__m128& x, __m128& y) const {
    for (int r = 0; r < times_; ++r) y = Step(y, 0);
    for (int r = 0; r < times_; ++r) x = Step(x, 1);
    for (int r = 0; r < times_; ++r) y = Step(y, 2);
    for (int r = 0; r < times_; ++r) x = Step(x, 3);
  }

 private:
  __m128 Step(__m128 v, int c) const {
    if (single_[c]) return _mm_add_ps(v, inSingle_[c]);
    const __m128d low = _mm_add_pd(_mm_cvtps_pd(v), inDouble_[c]);
    const __m128d high = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), inDouble_[c]);
    return _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
  }

  int times_;
  bool single_[4];
  __m128 inSingle_[4];
  __m128d inDouble_[4];
};

// `when` picks `a`, else `b`, lane by lane.
inline __m128 Pick(__m128 when, __m128 a, __m128 b) {
  return _mm_or_ps(_mm_and_ps(when, a), _mm_andnot_ps(when, b));
}

// WrapPoint on four points.
inline void WrapPoints(__m128& x, __m128& y, float halfSize) {
  const __m128 h = _mm_set1_ps(halfSize), minusH = _mm_set1_ps(-halfSize);
  x = Pick(_mm_cmpgt_ps(x, h), minusH, x);
  x = Pick(_mm_cmplt_ps(x, minusH), h, x);
  y = Pick(_mm_cmpgt_ps(y, h), minusH, y);
  y = Pick(_mm_cmplt_ps(y, minusH), h, y);
}

}  // namespace veltribo::motion

#endif
