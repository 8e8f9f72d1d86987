#pragma once

#include <array>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veltribo::motion {

// Every statement below computes in double from stored singles and stores a
// single, one rounding per statement, as the rest of the world's arithmetic.

// The axes a heading points along, as steps on the screen: `across` +1 east,
// -1 west; `down` +1 south, -1 north. Heading 1 is north, then clockwise in
// eighths of a turn to 8, north-west.
struct Axes {
  std::int8_t across = 0, down = 0;
};

inline constexpr std::array<Axes, 9> kHeadingAxes{{
    {0, 0},    // no heading
    {0, -1},   // 1 north
    {1, -1},   // 2 north-east
    {1, 0},    // 3 east
    {1, 1},    // 4 south-east
    {0, 1},    // 5 south
    {-1, 1},   // 6 south-west
    {-1, 0},   // 7 west
    {-1, -1},  // 8 north-west
}};

// Any value other than the whole numbers 1..8 points nowhere.
inline Axes HeadingAxes(float heading) {
  if (!(heading >= 1 && heading <= 8)) return {};
  const int k = static_cast<int>(heading);
  return static_cast<float>(k) == heading ? kHeadingAxes[k] : Axes{};
}

// Adds `step` times the direction of `axis` (+1, 0 or -1) to `v`; an axis of
// 0 leaves `v` untouched rather than adding a zero (which would turn -0 into +0).
inline void Step(float& v, int axis, double step) {
  if (axis != 0) v = static_cast<float>(double(v) + axis * step);
}

// A thrust's four components: north, east, south, west.
struct Thrust {
  float& north;
  float& east;
  float& south;
  float& west;
};

// One pass of an engine: each component the heading points along gains,
// then every component is capped before any decays (never below 0).
inline void Propel(Thrust t, float heading, float gain, float cap, float decay) {
  const Axes a = HeadingAxes(heading);
  auto add = [](float& c, float by) { c = static_cast<float>(double(c) + double(by)); };
  if (a.down < 0) add(t.north, gain);
  if (a.down > 0) add(t.south, gain);
  if (a.across > 0) add(t.east, gain);
  if (a.across < 0) add(t.west, gain);
  for (float* c : {&t.east, &t.west, &t.south, &t.north})
    if (*c > cap) *c = cap;
  for (float* c : {&t.east, &t.west, &t.south, &t.north}) {
    add(*c, decay);
    if (*c < 0) *c = 0;
  }
}

// How far the ship's thrust carries the world past it in one pass, per
// component: throttle * thrust * `factor`. A product of two singles is exact
// in double, and so is its double, so it can be formed once per pass.
struct Scroll {
  double north = 0, east = 0, south = 0, west = 0;
};

inline Scroll ThrustScroll(float throttle, float north, float east, float south, float west,
                           double factor) {
  const double t = throttle;
  return {t * double(north) * factor, t * double(east) * factor, t * double(south) * factor,
          t * double(west) * factor};
}

// Moves a point with the world: north thrust carries it down the screen, east
// thrust to the left, and so on, one rounding per component. `times` repeats
// each component's step before the next (not the same as one longer step).
inline void ScrollPoint(float& x, float& y, const Scroll& s, int times = 1) {
  for (int r = 0; r < times; ++r) y = static_cast<float>(double(y) + s.north);
  for (int r = 0; r < times; ++r) x = static_cast<float>(double(x) - s.east);
  for (int r = 0; r < times; ++r) y = static_cast<float>(double(y) - s.south);
  for (int r = 0; r < times; ++r) x = static_cast<float>(double(x) + s.west);
}

// Strictly beyond an edge of the square field lands exactly on the opposite one.
inline void WrapPoint(float& x, float& y, float halfSize) {
  if (x > halfSize) x = -halfSize;
  if (x < -halfSize) x = halfSize;
  if (y > halfSize) y = -halfSize;
  if (y < -halfSize) y = halfSize;
}

#if defined(__SSE2__)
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
#endif

}  // namespace veltribo::motion
