#include "game/world/shots.h"

#include <algorithm>

namespace veltribo {
namespace {

constexpr float kShotCost = 5;

float Add(float a, double b) { return static_cast<float>(double(a) + b); }

// Slots 1..shotCount; the count never exceeds the ring.
int SlotsInUse(const GameState& s) { return std::min(RoundToInt(s.shotCount), kShotSlots); }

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
  for (int i = 1; i <= used; ++i)
    if (const shots::Centre at(s.shotX[i], s.shotY[i]); !at.OffScreen())
      shots::Erase(services_, at);

  // Drawn by UpdateShots later in the same pass.
  const int slot = std::clamp(RoundToInt(s.shotCursor), 1, kShotSlots);
  s.shotX[slot] = Add(s.shipX, 8);
  s.shotY[slot] = Add(s.shipY, 8);
  s.shotHeading[slot] = s.shipHeading;
}

void Game::UpdateShots() {
  GameState& s = state;
  // Runs before this pass's thrust update, so the scroll uses the thrust the
  // previous pass left.
  const motion::Scroll scroll =
      motion::ThrustScroll(s.throttle, s.thrustNorth, s.thrustEast, s.thrustSouth, s.thrustWest, 2);
  // Four at a time where the machine can, what is left one at a time.
  const int used = SlotsInUse(s);
  shots::MoveShots(s, services_, scroll, shots::MoveShotsFourAtATime(s, services_, scroll, 1, used),
                   used);
}

namespace shots {

void MoveShots(GameState& s, Services& sv, const motion::Scroll& scroll, int first, int last) {
  const float h = s.fieldHalfSize;
  for (int i = first; i <= last; ++i) {
    float& x = s.shotX[i];
    float& y = s.shotY[i];
    const float wasX = x, wasY = y;

    const motion::Axes axes = motion::HeadingAxes(s.shotHeading[i]);
    motion::Step(y, axes.down, kStep);
    motion::Step(x, axes.across, kStep);
    motion::ScrollPoint(x, y, scroll);
    motion::WrapPoint(x, y, h);
    Redraw(sv, wasX, wasY, x, y);
  }
}

}  // namespace shots
}  // namespace veltribo
