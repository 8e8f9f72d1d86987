#include <algorithm>
#include <cmath>

#include "game/game.h"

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
  const double north = double(s.throttle) * double(s.thrustNorth) * 2;
  const double east = double(s.throttle) * double(s.thrustEast) * 2;
  const double south = double(s.throttle) * double(s.thrustSouth) * 2;
  const double west = double(s.throttle) * double(s.thrustWest) * 2;
  const double shipX = s.shipX, shipY = s.shipY;

  for (int i = 1; i <= count; ++i) {
    float& x = s.puffX[i];
    float& y = s.puffY[i];
    sv.DrawCircle(x, y, 0, 0);

    // A puff drifts against the heading it was emitted with, so it trails
    // behind its ship; an unknown heading leaves it where it is.
    const float h = s.puffHeading[i];
    double dy = 0, dx = 0;
    if (h == 1) dy = kDrift;
    if (h == 2) dy = kDrift, dx = -kDrift;
    if (h == 3) dx = -kDrift;
    if (h == 4) dy = -kDrift, dx = -kDrift;
    if (h == 5) dy = -kDrift;
    if (h == 6) dy = -kDrift, dx = kDrift;
    if (h == 7) dx = kDrift;
    if (h == 8) dy = kDrift, dx = kDrift;
    if (dy != 0) y = static_cast<float>(double(y) + dy);
    if (dx != 0) x = static_cast<float>(double(x) + dx);

    y = static_cast<float>(double(y) + north);
    x = static_cast<float>(double(x) - east);
    y = static_cast<float>(double(y) - south);
    x = static_cast<float>(double(x) + west);

    // The colour fades with the distance from the ship's top-left corner.
    const double ex = shipX - double(x), ey = shipY - double(y);
    const float d = static_cast<float>(std::sqrt(ex * ex + ey * ey));
    sv.DrawCircle(x, y, 0, RoundToInt(45.0 - double(d) / 20));
  }
}

}  // namespace veltribo
