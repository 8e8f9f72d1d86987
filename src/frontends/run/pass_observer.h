#pragma once

#include <cstdint>

#include "game/game.h"

namespace veltribo {

// What a pass left, told after start-up (pass 0) and after each pass the game ran.
struct PassEnd {
  std::uint64_t pass;
  const Game& game;
  // False for the pass in which Esc or a fault ended the game: it did its
  // work (the keys it read, the chip's writes) but left no state to show.
  bool completed;
};

// Told about each pass, e.g. to record the screen after it.
class PassObserver {
 public:
  virtual ~PassObserver() = default;
  virtual void BeforePass(std::uint64_t /*pass*/) {}
  virtual void AfterPass(const PassEnd& /*end*/) {}
};

}  // namespace veltribo
