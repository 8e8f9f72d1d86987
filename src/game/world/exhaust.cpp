#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "game/motion.h"

namespace veltribo {
namespace {

constexpr float kPuffCycle = 200;  // ages run 0..200
constexpr float kDrift = 0.2f;
constexpr double kHalfShip = 8;

// How many puffs a pass walks: never more than the arrays hold.
int PuffsToWalk(const GameState& s) {
  return std::min(static_cast<int>(std::floor(s.puffCount)), kMaxPuffs);
}

}  // namespace

void Game::UpdateExhaust() {
  GameState& s = state;
  Services& sv = services_;
  const int count = PuffsToWalk(s);

  for (int i = 1; i <= count; ++i) {
    sv.DrawCircle(s.puffX[i], s.puffY[i], 0, 0);

    float& age = s.puffAge[i];
    age = static_cast<float>(double(age) + 1);
    if (age > kPuffCycle) age = 0;

    // The two ships take turns: every 40 frames of its cycle a puff is
    // re-emitted, alternately at the player's ship and at the opponent.
    bool fromShip = false, fromFoe = false;
    if (age == 0 || age == 80 || age == 160) fromShip = true;
    if (age == 40 || age == 120 || age == 200) fromFoe = true;
    if (fromShip) {
      s.puffX[i] = static_cast<float>(double(s.shipX) + kHalfShip);
      s.puffY[i] = static_cast<float>(double(s.shipY) + kHalfShip);
      s.puffHeading[i] = s.shipHeading;
    } else if (fromFoe) {
      s.puffX[i] = static_cast<float>(double(s.foeX) + kHalfShip);
      s.puffY[i] = static_cast<float>(double(s.foeY) + kHalfShip);
      s.puffHeading[i] = s.foeHeading;
    }
  }

  MoveExhaust();
}

void Game::MoveExhaust() {
  GameState& s = state;
  Services& sv = services_;
  const int count = PuffsToWalk(s);
  // Puffs scroll at twice the far stars' pace, added in one step.
  const motion::Scroll scroll = motion::ThrustScroll(s.throttle, s.thrustNorth, s.thrustEast,
                                                     s.thrustSouth, s.thrustWest, 2);
  const double shipX = s.shipX, shipY = s.shipY;

  for (int i = 1; i <= count; ++i) {
    float& x = s.puffX[i];
    float& y = s.puffY[i];
    sv.DrawCircle(x, y, 0, 0);

    // A puff drifts against the heading it was emitted with, so it trails
    // behind its ship; an unknown heading leaves it where it is.
    const motion::Axes axes = motion::HeadingAxes(s.puffHeading[i]);
    motion::Step(y, -axes.down, kDrift);
    motion::Step(x, -axes.across, kDrift);
    motion::ScrollPoint(x, y, scroll);

    // The colour fades with the distance from the ship's top-left corner.
    const double ex = shipX - double(x), ey = shipY - double(y);
    const float d = static_cast<float>(std::sqrt(ex * ex + ey * ey));
    sv.DrawCircle(x, y, 0, RoundToInt(45.0 - double(d) / 20));
  }
}

}  // namespace veltribo
