#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/game.h"

namespace veltribo::soak {

struct SoakResult {
  std::uint64_t passes = 0;  // passes run and checked
  std::string failure;       // empty when every pass held
  std::uint64_t shots = 0, turns = 0, keysQueued = 0, keysDropped = 0;
  float maxStar = 0, maxShot = 0, maxFoe = 0, maxPuff = 0;  // largest |coordinate| seen
  long rssAfterWarmUpKb = 0, rssAtEndKb = 0, peakRssKb = 0;
  double seconds = 0;
};

// Starts a game over the data files of `dataDir` (held in memory) and runs
// `passes` passes under keys drawn from a PRNG seeded with `seed`, checking
// the shared invariants (support/invariants.h) and the game's surroundings
// after every pass.
// `progress`, when given, hears the number of passes done every 65,536 passes.
SoakResult RunSoak(const std::string& dataDir, std::uint64_t passes, std::uint64_t seed,
                   const std::function<void(std::uint64_t)>& progress = {});

}  // namespace veltribo::soak
