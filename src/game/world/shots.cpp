#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// motion::HeadingAxes for four headings, as the step a shot takes along each
// axis (+-kShotStep, a single, or 0) and where that axis is not 0.
struct HeadingSteps {
  __m128 across, down, alongAcross, alongDown;
  explicit HeadingSteps(__m128 heading) {
    // Only the whole numbers 1..8 point anywhere.
    const __m128i k = _mm_cvttps_epi32(heading);
    const __m128 valid = _mm_and_ps(
        _mm_and_ps(_mm_cmpge_ps(heading, _mm_set1_ps(1)), _mm_cmple_ps(heading, _mm_set1_ps(8))),
        _mm_cmpeq_ps(_mm_cvtepi32_ps(k), heading));
    auto from = [&](int low, int high) {  // low <= k <= high
      return _mm_and_ps(
          valid, _mm_castsi128_ps(_mm_and_si128(_mm_cmpgt_epi32(k, _mm_set1_epi32(low - 1)),
                                                _mm_cmplt_epi32(k, _mm_set1_epi32(high + 1)))));
    };
    // East 2..4, west 6..8; south 4..6, north 8, 1 and 2.
    const __m128 east = from(2, 4), west = from(6, 8);
    const __m128 south = from(4, 6), north = _mm_or_ps(from(8, 8), from(1, 2));
    const __m128 plus = _mm_set1_ps(kShotStep), minus = _mm_set1_ps(-kShotStep);
    across = _mm_or_ps(_mm_and_ps(east, plus), _mm_and_ps(west, minus));
    down = _mm_or_ps(_mm_and_ps(south, plus), _mm_and_ps(north, minus));
    alongAcross = _mm_or_ps(east, west);
    alongDown = _mm_or_ps(south, north);
  }
};
#endif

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
  const motion::Scroll scroll = motion::ThrustScroll(s.throttle, s.thrustNorth, s.thrustEast,
                                                     s.thrustSouth, s.thrustWest, 2);

  // Wiped where it was, then drawn where it is. Drawing over the very pixels
  // just wiped leaves what the drawing alone leaves, so a shot that stays on
  // the same pixel needs no wipe.
  auto redraw = [&](float wasX, float wasY, float x, float y) {
    const Centre was(wasX, wasY), now(x, y);
    if (was != now && !was.OffScreen()) EraseShot(services_, was);
    if (!now.OffScreen()) DrawShot(services_, now);
  };

  const int used = SlotsInUse(s);
  int i = 1;
#if defined(__SSE2__)
  // Four shots at a time: moved together, then wiped and drawn one after
  // another, as one at a time would.
  const motion::Scroll4 scroll4(scroll, 1);
  for (; i + 3 <= used; i += 4) {
    __m128 x = _mm_loadu_ps(&s.shotX[i]), y = _mm_loadu_ps(&s.shotY[i]);
    alignas(16) float wasX[4], wasY[4], nowX[4], nowY[4];
    _mm_store_ps(wasX, x);
    _mm_store_ps(wasY, y);
    const HeadingSteps steps(_mm_loadu_ps(&s.shotHeading[i]));
    // An axis of 0 leaves the value untouched, as Step does (adding a zero
    // would turn -0 into +0).
    y = motion::Pick(steps.alongDown, _mm_add_ps(y, steps.down), y);
    x = motion::Pick(steps.alongAcross, _mm_add_ps(x, steps.across), x);
    scroll4.Apply(x, y);
    motion::WrapPoints(x, y, h);
    _mm_storeu_ps(&s.shotX[i], x);
    _mm_storeu_ps(&s.shotY[i], y);
    _mm_store_ps(nowX, x);
    _mm_store_ps(nowY, y);
    for (int j = 0; j < 4; ++j) redraw(wasX[j], wasY[j], nowX[j], nowY[j]);
  }
#endif
  for (; i <= used; ++i) {
    float& x = s.shotX[i];
    float& y = s.shotY[i];
    const float wasX = x, wasY = y;

    const motion::Axes axes = motion::HeadingAxes(s.shotHeading[i]);
    motion::Step(y, axes.down, kShotStep);
    motion::Step(x, axes.across, kShotStep);
    motion::ScrollPoint(x, y, scroll);
    motion::WrapPoint(x, y, h);
    redraw(wasX, wasY, x, y);
  }
}

}  // namespace veltribo
