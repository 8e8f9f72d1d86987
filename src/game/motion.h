#pragma once

#include <array>
#include <cstdint>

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

}  // namespace veltribo::motion
