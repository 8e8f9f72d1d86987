#pragma once

#include <array>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"

namespace veltribo::testing {

// What no pass of any flight may break, from the state alone, so that a live
// game and a state read back from a trace are held to the same rules.
//
// Bounds come from the world's rules: stars and shots wrap onto the edge of
// the 400-unit half world; the opponent moves under its own thrust (at most
// 4 x the 0.5 cap per axis) after its wrap, so it may stand 2 beyond; puffs
// never wrap, but each is re-emitted at a ship's centre (the opponent's is at
// most 402 + 8 out) within 40 passes, moving at most 0.2 drift + 2 x 2 x 0.5
// scroll per axis and pass in between.
inline constexpr float kWorldEdge = 400;
inline constexpr float kFoeReach = 402;
inline constexpr float kPuffReach = 410 + 40 * 2.2f;

// The parts of the state that start-up fills and nothing may change later.
struct Fixed {
  GameState startState;
  std::vector<std::string> sfxItems;  // the sound file's items, line by line
};

// The items of a sound file with no commas or quotes in it: one a line.
inline std::vector<std::string> SfxLinesOf(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    lines.emplace_back(text.substr(at, end == std::string_view::npos ? end : end - at));
    if (end == std::string_view::npos) break;
    at = end + 2;
  }
  return lines;
}

namespace detail {

// An element's name, built only for a report: `index` < 0 names a scalar.
inline std::string Name(const char* name, int index) {
  return index < 0 ? name : std::string(name) + "[" + std::to_string(index) + "]";
}

// Keeps the first broken invariant. Checks are cheap while all holds: no
// text is made until something fails.
class Check {
 public:
  std::string result() const { return what_; }
  void That(bool holds, const char* what) {
    if (!holds && what_.empty()) what_ = what;
  }
  // A finite value in [lo, hi]; NaN fails every comparison.
  void In(float v, float lo, float hi, const char* name, int index = -1) {
    if (!what_.empty() || (std::isfinite(v) && v >= lo && v <= hi)) return;
    std::ostringstream os;
    os.precision(9);
    os << Name(name, index) << " = " << v << ", outside [" << lo << ", " << hi << "]";
    what_ = os.str();
  }
  void Whole(float v, float lo, float hi, const char* name, int index = -1) {
    In(v, lo, hi, name, index);
    if (what_.empty() && v != std::floor(v)) what_ = Name(name, index) + " is not a whole number";
  }
  template <std::size_t N>
  void Same(const std::array<std::uint8_t, N>& now, const std::array<std::uint8_t, N>& then,
            const char* name) {
    if (what_.empty() && std::memcmp(now.data(), then.data(), N) != 0)
      what_ = std::string(name) + " changed after start-up";
  }
  void ItemIs(const std::string& item, const std::vector<std::string>& items, int i) {
    const auto k = static_cast<std::size_t>(i - 14);
    if (what_.empty() && (k >= items.size() || item != items[k]))
      what_ = Name("sfxLines", i) + " is not the file's item";
  }

 private:
  std::string what_;
};

}  // namespace detail

// Returns an empty string when every invariant holds, else the first that broke.
inline std::string CheckInvariants(const GameState& s, const Fixed& fixed) {
  const GameState& f = fixed.startState;
  detail::Check c;
  c.Whole(s.shipHeading, 1, 8, "shipHeading");
  c.Whole(s.foeHeading, 1, 8, "foeHeading");
  const std::pair<float, const char*> thrust[] = {
      {s.thrustNorth, "thrustNorth"},       {s.thrustEast, "thrustEast"},
      {s.thrustSouth, "thrustSouth"},       {s.thrustWest, "thrustWest"},
      {s.foeThrustNorth, "foeThrustNorth"}, {s.foeThrustEast, "foeThrustEast"},
      {s.foeThrustSouth, "foeThrustSouth"}, {s.foeThrustWest, "foeThrustWest"}};
  for (const auto& [v, name] : thrust) c.In(v, 0, 0.5f, name);
  c.That(s.throttle == 0 || s.throttle == 2, "throttle is neither 0 nor 2");
  c.Whole(s.foeClock, 1, 800, "foeClock");
  c.Whole(s.foeMode, 1, 4, "foeMode");
  c.That(s.foeMode == std::ceil(s.foeClock / 200), "foeMode does not follow foeClock");
  c.Whole(s.foeTurnClock, 0, 10, "foeTurnClock");
  c.Whole(s.shotCount, 0, kShotSlots, "shotCount");
  c.Whole(s.shotCursor, s.shotCount > 0 ? 1 : 0, s.shotCount, "shotCursor");
  c.That(std::isfinite(s.energy) && s.energy > 0 && s.energy <= 100, "energy outside (0, 100]");
  c.That(s.lastKey.size() <= 2, "lastKey longer than a key");

  // What start-up set and nothing changes.
  c.That(s.shipX == f.shipX && s.shipY == f.shipY, "the ship moved on the screen");
  c.That(s.starCount == f.starCount && s.fieldHalfSize == f.fieldHalfSize &&
             s.puffSlots == f.puffSlots && s.puffCount == f.puffCount,
         "a sizing field changed");
  c.That(s.sfxChannel == 0, "sfxChannel changed");
  c.That(s.oplChannelRegs == f.oplChannelRegs, "oplChannelRegs changed");
  c.Same(s.loadBuffer, f.loadBuffer, "loadBuffer");
  c.Same(s.libiSprite, f.libiSprite, "libiSprite");
  c.Same(s.biscSprite, f.biscSprite, "biscSprite");
  c.Same(s.shipFrames, f.shipFrames, "shipFrames");
  c.Same(s.foeFrames, f.foeFrames, "foeFrames");

  // Element 0 of every array stays 0.
  for (float v : {s.starX[0], s.starY[0], s.shotX[0], s.shotY[0], s.shotHeading[0]})
    c.That(v == 0, "an element 0 was written");

  for (int i = 1; i <= kMaxStars; ++i) {
    c.In(s.starX[i], -kWorldEdge, kWorldEdge, "starX", i);
    c.In(s.starY[i], -kWorldEdge, kWorldEdge, "starY", i);
  }
  for (int i = 1; i <= kShotSlots; ++i) {
    c.In(s.shotX[i], -kWorldEdge, kWorldEdge, "shotX", i);
    c.In(s.shotY[i], -kWorldEdge, kWorldEdge, "shotY", i);
    if (i <= s.shotCount)
      c.Whole(s.shotHeading[i], 1, 8, "shotHeading", i);
    else
      c.That(s.shotX[i] == 0 && s.shotY[i] == 0 && s.shotHeading[i] == 0,
             "an unused shot slot moved");
  }
  c.In(s.foeX, -kFoeReach, kFoeReach, "foeX");
  c.In(s.foeY, -kFoeReach, kFoeReach, "foeY");
  for (int i = 0; i <= kMaxPuffs; ++i) {
    c.In(s.puffX[i], -kPuffReach, kPuffReach, "puffX", i);
    c.In(s.puffY[i], -kPuffReach, kPuffReach, "puffY", i);
    c.Whole(s.puffHeading[i], 0, 8, "puffHeading", i);
    c.Whole(s.puffAge[i], 0, 200, "puffAge", i);
  }
  c.In(s.sfxSelect, 0, 14, "sfxSelect");

  // The sound lines, once read, are the file's first twelve items.
  if (s.sfxSelect == 14) {
    for (int i = 0; i < 14; ++i)
      c.That(s.sfxLines[i].empty(), "an sfxLines element below 14 filled");
    for (int i = 14; i <= 25; ++i) c.ItemIs(s.sfxLines[i], fixed.sfxItems, i);
  }
  return c.result();
}

}  // namespace veltribo::testing
