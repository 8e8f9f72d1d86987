#include <algorithm>

#include "game/game.h"
#include "game/motion.h"

namespace veltribo {
namespace {

constexpr float kShotStep = 0.1f;  // a shot's own motion per pass along each axis it heads in
constexpr float kShotCost = 5;
constexpr int kEraseColour = 0;
constexpr int kCentreColour = 30, kInnerColour = 53, kOuterColour = 54;

float Add(float a, double b) { return static_cast<float>(double(a) + b); }

// Slots 1..shotCount; the count never exceeds the ring.
int SlotsInUse(const GameState& s) { return std::min(RoundToInt(s.shotCount), kShotSlots); }

// A shot is its centre pixel and circles of radius 1 and 2 around it; the
// circles' vertical squeeze keeps them within 2 pixels up and down as well.
constexpr int kShotReach = 2;

// The pixel a shot is centred on, rounded as the drawing rounds it.
struct Centre {
  int x, y;
  Centre(float fx, float fy) : x(RoundToInt(fx)), y(RoundToInt(fy)) {}
  bool operator==(const Centre&) const = default;
  // Most of the ring is out in the field, where none of a shot's pixels
  // would land. (One test of all four edges, not a branch on each.)
  bool OffScreen() const {
    return (x + kShotReach < 0) | (x - kShotReach >= kScreenWidth) | (y + kShotReach < 0) |
           (y - kShotReach >= kScreenHeight);
  }
};

void DrawShot(Services& sv, Centre at) {
  sv.DrawRingedPoint(at.x, at.y, kCentreColour, kInnerColour, kOuterColour);
}

void EraseShot(Services& sv, Centre at) {
  sv.DrawRingedPoint(at.x, at.y, kEraseColour, kEraseColour, kEraseColour);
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
  for (int i = 1; i <= used; ++i)
    if (const Centre at(s.shotX[i], s.shotY[i]); !at.OffScreen()) EraseShot(services_, at);

  // Drawn by UpdateShots later in the same pass.
  const int slot = std::clamp(RoundToInt(s.shotCursor), 1, kShotSlots);
  s.shotX[slot] = Add(s.shipX, 8);
  s.shotY[slot] = Add(s.shipY, 8);
  s.shotHeading[slot] = s.shipHeading;
}

void Game::UpdateShots() {
  GameState& s = state;
  const float h = s.fieldHalfSize;
  // Runs before this pass's thrust update, so the scroll uses the thrust the
  // previous pass left.
  const motion::Scroll scroll =
      motion::ThrustScroll(s.throttle, s.thrustNorth, s.thrustEast, s.thrustSouth, s.thrustWest, 2);

  const int used = SlotsInUse(s);
  for (int i = 1; i <= used; ++i) {
    float& x = s.shotX[i];
    float& y = s.shotY[i];
    const float wasX = x, wasY = y;

    const motion::Axes axes = motion::HeadingAxes(s.shotHeading[i]);
    motion::Step(y, axes.down, kShotStep);
    motion::Step(x, axes.across, kShotStep);
    motion::ScrollPoint(x, y, scroll);
    motion::WrapPoint(x, y, h);

    // Wiped where it was, then drawn where it is. Drawing over the very
    // pixels just wiped leaves what the drawing alone leaves, so a shot that
    // stays on the same pixel needs no wipe.
    const Centre was(wasX, wasY), now(x, y);
    if (was != now && !was.OffScreen()) EraseShot(services_, was);
    if (!now.OffScreen()) DrawShot(services_, now);
  }
}

}  // namespace veltribo
