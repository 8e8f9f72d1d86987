#include "game/game.h"

namespace veltribo {
namespace {

constexpr float kThrustGain = 0.008f;
constexpr float kThrustDecay = -0.002f;
constexpr float kThrustCap = 0.5f;

void Cap(float& c) {
  if (c > kThrustCap) c = kThrustCap;
}

void Decay(float& c) {
  c = static_cast<float>(double(c) + double(kThrustDecay));
  if (c < 0) c = 0;
}

void Gain(float& c) { c = static_cast<float>(double(c) + double(kThrustGain)); }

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

  // Each heading feeds the components it points along, north or south first.
  if (s.shipHeading == 1) Gain(s.thrustNorth);
  if (s.shipHeading == 2) Gain(s.thrustNorth), Gain(s.thrustEast);
  if (s.shipHeading == 3) Gain(s.thrustEast);
  if (s.shipHeading == 4) Gain(s.thrustSouth), Gain(s.thrustEast);
  if (s.shipHeading == 5) Gain(s.thrustSouth);
  if (s.shipHeading == 6) Gain(s.thrustSouth), Gain(s.thrustWest);
  if (s.shipHeading == 7) Gain(s.thrustWest);
  if (s.shipHeading == 8) Gain(s.thrustNorth), Gain(s.thrustWest);

  // Every component is capped before any decays.
  Cap(s.thrustEast);
  Cap(s.thrustWest);
  Cap(s.thrustSouth);
  Cap(s.thrustNorth);
  Decay(s.thrustEast);
  Decay(s.thrustWest);
  Decay(s.thrustSouth);
  Decay(s.thrustNorth);

  if (s.throttle > 0) UpdateExhaust();
  UpdateStarfield();
  DrawShipAndGauge();
  UpdateOpponent();
  ResolveCollisions();
}

}  // namespace veltribo
