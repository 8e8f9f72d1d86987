#pragma once

// The star field's routine in parts: the stars of one kind moved and drawn
// one at a time (starfield.cpp), and the same four at a time on machines with
// SSE2 (starfield_sse2.cpp), which must come out the same to every bit.

#include "game/game.h"
#include "game/motion.h"

namespace veltribo::starfield {

inline constexpr int kStarColour = 148;
inline constexpr int kRingColour = 105;

// What every star moves by in one pass.
struct Pass {
  GameState& s;
  Services& sv;
  motion::Scroll scroll;
  float halfSize;
};

// Stars first..last, all near ones (each step taken twice, and a ring) or all
// far: each wiped where it stood, moved with the world, wrapped at the field's
// edges and drawn where it lands. Stars 1 and 2 are the two world sprites.
template <bool kNear>
void UpdateStars(const Pass& p, int first, int last);

// UpdateStars on stars first..last, none of them a world sprite, four at a
// time while four are left; answers the first star it left to UpdateStars.
// Without SSE2 it leaves them all.
#if defined(__SSE2__)
template <bool kNear>
int UpdateStarsFourAtATime(const Pass& p, int first, int last);
#else
template <bool kNear>
int UpdateStarsFourAtATime(const Pass&, int first, int) {
  return first;
}
#endif

}  // namespace veltribo::starfield
