#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"

namespace veltribo::soak {

// What a long flight must never break, checked after every pass.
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

// Returns an empty string when every invariant holds, else what broke.
std::string CheckInvariants(const Game& game, const Fixed& fixed);

struct SoakResult {
  std::uint64_t passes = 0;  // passes run and checked
  std::string failure;       // empty when every pass held
  std::uint64_t shots = 0, turns = 0, keysQueued = 0, keysDropped = 0;
  float maxStar = 0, maxShot = 0, maxFoe = 0, maxPuff = 0;  // largest |coordinate| seen
  long rssAfterWarmUpKb = 0, rssAtEndKb = 0, peakRssKb = 0;
  double seconds = 0;
};

// Starts a game over the data files of `dataDir` (held in memory) and runs
// `passes` passes under keys drawn from a PRNG seeded with `seed`.
SoakResult RunSoak(const std::string& dataDir, std::uint64_t passes, std::uint64_t seed);

}  // namespace veltribo::soak
