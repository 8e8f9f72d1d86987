#include <algorithm>

#include "game/game.h"

namespace veltribo {
namespace {

constexpr float kShotStep = 0.1f;  // a shot's own motion per pass along each axis it heads in
constexpr float kShotCost = 5;
constexpr int kEraseColour = 0;
constexpr int kCentreColour = 30, kInnerColour = 53, kOuterColour = 54;

float Add(float a, double b) { return static_cast<float>(double(a) + b); }

// Slots 1..shotCount; the count never exceeds the ring.
int SlotsInUse(const GameState& s) { return std::min(RoundToInt(s.shotCount), kShotSlots); }

void DrawShot(Services& sv, float x, float y, int centre, int inner, int outer) {
  sv.PlotPixel(x, y, centre);
  sv.DrawCircle(x, y, 1, inner);
  sv.DrawCircle(x, y, 2, outer);
}

void EraseShot(Services& sv, float x, float y) {
  DrawShot(sv, x, y, kEraseColour, kEraseColour, kEraseColour);
}

}  // namespace

void Game::FireShot() {
  GameState& s = state;

  s.sfxSelect = 14;
  PlaySoundEffect();

  s.shotCount = Add(s.shotCount, 1);
  if (s.shotCount > kShotSlots) s.shotCount = kShotSlots;
  s.energy = Add(s.energy, -double(kShotCost));
  // The main loop has advanced the cursor already; past the count the ring starts over.
  if (s.shotCursor > s.shotCount) s.shotCursor = 1;

  // Every slot in use is wiped, the one about to be reused included. A slot
  // never used yet still stands at (0, 0), so the screen's corner gets wiped too.
  const int used = SlotsInUse(s);
  for (int i = 1; i <= used; ++i) EraseShot(services_, s.shotX[i], s.shotY[i]);

  // Drawn by UpdateShots later in the same pass.
  const int slot = std::clamp(RoundToInt(s.shotCursor), 1, kShotSlots);
  s.shotX[slot] = Add(s.shipX, 8);
  s.shotY[slot] = Add(s.shipY, 8);
  s.shotHeading[slot] = s.shipHeading;
}

void Game::UpdateShots() {
  GameState& s = state;
  const double d = kShotStep;
  const float h = s.fieldHalfSize;
  // Runs before this pass's thrust update, so the scroll uses the thrust the
  // previous pass left.
  const double scrollNorth = double(s.throttle) * double(s.thrustNorth) * 2;
  const double scrollEast = double(s.throttle) * double(s.thrustEast) * 2;
  const double scrollSouth = double(s.throttle) * double(s.thrustSouth) * 2;
  const double scrollWest = double(s.throttle) * double(s.thrustWest) * 2;

  const int used = SlotsInUse(s);
  for (int i = 1; i <= used; ++i) {
    float& x = s.shotX[i];
    float& y = s.shotY[i];
    EraseShot(services_, x, y);

    const float heading = s.shotHeading[i];
    if (heading == 1) y = Add(y, -d);
    if (heading == 2) y = Add(y, -d), x = Add(x, d);
    if (heading == 3) x = Add(x, d);
    if (heading == 4) y = Add(y, d), x = Add(x, d);
    if (heading == 5) y = Add(y, d);
    if (heading == 6) y = Add(y, d), x = Add(x, -d);
    if (heading == 7) x = Add(x, -d);
    if (heading == 8) y = Add(y, -d), x = Add(x, -d);

    y = Add(y, scrollNorth);
    x = Add(x, -scrollEast);
    y = Add(y, -scrollSouth);
    x = Add(x, scrollWest);

    // Strictly beyond an edge lands exactly on the opposite one.
    if (x > h) x = -h;
    if (x < -h) x = h;
    if (y > h) y = -h;
    if (y < -h) y = h;

    DrawShot(services_, x, y, kCentreColour, kInnerColour, kOuterColour);
  }
}

}  // namespace veltribo
