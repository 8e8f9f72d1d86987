#include "game/game.h"
#include "game/motion.h"

namespace veltribo {
namespace {

constexpr float kThrustGain = 0.008f;
constexpr float kThrustDecay = -0.002f;
constexpr float kThrustCap = 0.5f;

}  // namespace

void Game::RunPass() {
  GameState& s = state;

  s.lastKey = services_.ReadKey();

  if (s.lastKey == keys::kDown && s.energy > 5) {
    s.shotCursor = static_cast<float>(double(s.shotCursor) + 1);
    FireShot();
  }
  if (s.shotCursor > 0) UpdateShots();

  if (s.lastKey == keys::kLeft) {
    s.shipHeading = static_cast<float>(double(s.shipHeading) - 1);
    if (s.shipHeading < 1) s.shipHeading = 8;
  }
  if (s.lastKey == keys::kRight) {
    s.shipHeading = static_cast<float>(double(s.shipHeading) + 1);
    if (s.shipHeading > 8) s.shipHeading = 1;
  }
  if (s.lastKey == keys::kEsc) services_.EndProgram();
  if (s.lastKey == keys::kUp) s.throttle = 2;

  motion::Propel({s.thrustNorth, s.thrustEast, s.thrustSouth, s.thrustWest}, s.shipHeading,
                 kThrustGain, kThrustCap, kThrustDecay);

  if (s.throttle > 0) UpdateExhaust();
  UpdateStarfield();
  DrawShipAndGauge();
  UpdateOpponent();
  ResolveCollisions();
}

}  // namespace veltribo
