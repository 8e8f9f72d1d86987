#pragma once

// The shots' motion in parts: each shot moved and redrawn one at a time
// (shots.cpp), and the same four at a time on machines with SSE2
// (shots_sse2.cpp), which must come out the same to every bit.

#include "game/game.h"
#include "game/motion.h"

namespace veltribo::shots {

inline constexpr float kStep = 0.1f;  // a shot's own motion per pass along each axis it heads in

// A shot is its centre pixel and circles of radius 1 and 2 around it; the
// circles' vertical squeeze keeps them within 2 pixels up and down as well.
inline constexpr int kReach = 2;
inline constexpr int kEraseColour = 0;
inline constexpr int kCentreColour = 30, kInnerColour = 53, kOuterColour = 54;

// The pixel a shot is centred on, rounded as the drawing rounds it.
struct Centre {
  int x, y;
  Centre(float fx, float fy) : x(RoundToInt(fx)), y(RoundToInt(fy)) {}
  bool operator==(const Centre&) const = default;
  // Most of the ring is out in the field, where none of a shot's pixels
  // would land. (One test of all four edges, not a branch on each.)
  bool OffScreen() const {
    return (x + kReach < 0) | (x - kReach >= kScreenWidth) | (y + kReach < 0) |
           (y - kReach >= kScreenHeight);
  }
};

inline void Draw(Services& sv, Centre at) {
  sv.DrawRingedPoint(at.x, at.y, kCentreColour, kInnerColour, kOuterColour);
}

inline void Erase(Services& sv, Centre at) {
  sv.DrawRingedPoint(at.x, at.y, kEraseColour, kEraseColour, kEraseColour);
}

// Wiped where it was, then drawn where it is. Drawing over the very pixels
// just wiped leaves what the drawing alone leaves, so a shot that stays on
// the same pixel needs no wipe.
inline void Redraw(Services& sv, float wasX, float wasY, float x, float y) {
  const Centre was(wasX, wasY), now(x, y);
  if (was != now && !was.OffScreen()) Erase(sv, was);
  if (!now.OffScreen()) Draw(sv, now);
}

// Shots first..last: each creeps along its heading, moves with the world by
// `scroll`, wraps at the field's edges and is redrawn.
void MoveShots(GameState& s, Services& sv, const motion::Scroll& scroll, int first, int last);

// MoveShots on shots first..last four at a time while four are left; answers
// the first shot it left to MoveShots. Without SSE2 it leaves them all.
#if defined(__SSE2__)
int MoveShotsFourAtATime(GameState& s, Services& sv, const motion::Scroll& scroll, int first,
                         int last);
#else
inline int MoveShotsFourAtATime(GameState&, Services&, const motion::Scroll&, int first, int) {
  return first;
}
#endif

}  // namespace veltribo::shots
