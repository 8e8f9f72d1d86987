#pragma once

#include <cstdint>

#include "support/fake_host.h"

namespace veltribo::testing {

// A started game with every star and the opponent moved far off the screen,
// so that a test sees only what it places itself.
struct World : StartedGame {
  World() {
    for (int i = 1; i <= kMaxStars; ++i) s().starX[i] = s().starY[i] = -350;
    s().foeX = s().foeY = 350;
  }
  std::uint8_t Px(int x, int y) const { return game.screen().At(x, y); }
  void Paint(int colour) { game.services().FillBox(0, 0, 319, 199, colour); }
  void Engine(float throttle = 2) { s().throttle = throttle; }
};

// Colours of the test images (see AddTestImages): frame k of the ship strip
// is colour k inside and 100 + k on its top row and left column; the
// opponent's strip adds 20.
inline int ShipInside(int heading) { return heading; }
inline int FoeInside(int heading) { return 20 + heading; }
inline int FoeEdge(int heading) { return 120 + heading; }

}  // namespace veltribo::testing
