#include "game/world/starfield.h"

#include <algorithm>
#include <cmath>

#include "formats/image_file.h"

namespace veltribo::starfield {
namespace {

// The open window where star pixels and rings are drawn; it stops short of
// the gauge strip on the right.
// (One test of all four edges, not a branch on each: where a star lies in the
// field is too random for a branch to guess.)
bool InStarWindow(float x, float y) { return (x > 0) & (x < 300) & (y > 0) & (y < 200); }

// A world sprite: the open zone in which its put stays wholly on the screen,
// the closed bands along the zone's edges where its area is cleared, and the
// box that clears it.
struct WorldSprite {
  float putRight, putBottom;   // put while 2 < x < putRight and 2 < y < putBottom
  float bandLeft, bandTop;     // cleared while bandLeft <= x <= bandLeft + 2 (or y likewise),
                               // as along the left and top edges at 0..2
  double boxWidth, boxHeight;  // erase box from (x, y) to (x + boxWidth, y + boxHeight)
};

// A sprite of the largest size its file may hold just fits on the screen at
// the far corner of its zone.
constexpr WorldSprite ZoneFor(const ImageRole& largest) {
  const int right = kScreenWidth - largest.width, bottom = kScreenHeight - largest.height;
  return {static_cast<float>(right),      static_cast<float>(bottom), static_cast<float>(right - 1),
          static_cast<float>(bottom - 1), double(largest.width),      double(largest.height)};
}

constexpr WorldSprite kLibi = ZoneFor(kWorldSprite1);
constexpr WorldSprite kBisc = ZoneFor(kWorldSprite2);

bool InPutZone(const WorldSprite& w, float x, float y) {
  return x > 2 && x < w.putRight && y > 2 && y < w.putBottom;
}

bool InEraseBand(const WorldSprite& w, float x, float y) {
  return (x >= 0 && x <= 2) || (y >= 0 && y <= 2) || (x >= w.bandLeft && x <= w.bandLeft + 2) ||
         (y >= w.bandTop && y <= w.bandTop + 2);
}

}  // namespace

template <bool kNear>
void UpdateStars(const Pass& p, int first, int last) {
  GameState& s = p.s;
  Services& sv = p.sv;
  for (int i = first; i <= last; ++i) {
    float& x = s.starX[i];
    float& y = s.starY[i];

    if (InStarWindow(x, y)) sv.PlotPixel(x, y, 0);
    if (kNear) sv.DrawCircle(x, y, 1, 0);

    // A near star takes each step twice, rounding after each, which is not
    // quite the same as one step of double length.
    motion::ScrollPoint(x, y, p.scroll, kNear ? 2 : 1);
    // The overshoot is dropped: a star leaving one edge lands exactly on the other.
    motion::WrapPoint(x, y, p.halfSize);

    const bool shown = InStarWindow(x, y);
    if (i > 2) {
      if (shown) sv.PlotPixel(x, y, kStarColour);
    } else {
      const WorldSprite& w = i == 1 ? kLibi : kBisc;
      const auto image = i == 1 ? std::span<const std::uint8_t>(s.libiSprite)
                                : std::span<const std::uint8_t>(s.biscSprite);
      if (InPutZone(w, x, y)) sv.PutBlock(x, y, image);
      // Inside the band the box wipes the sprite, even one put just above.
      if (InEraseBand(w, x, y))
        sv.FillBox(x, y, static_cast<float>(double(x) + w.boxWidth),
                   static_cast<float>(double(y) + w.boxHeight), 0);
    }

    if (kNear && shown) sv.DrawCircle(x, y, 1, kRingColour);
  }
}

template void UpdateStars<true>(const Pass&, int, int);
template void UpdateStars<false>(const Pass&, int, int);

namespace {

// Stars first..last of one kind: the world sprites one at a time, the rest
// four at a time where the machine can.
template <bool kNear>
void UpdateKind(const Pass& p, int first, int last) {
  UpdateStars<kNear>(p, first, std::min(last, 2));
  first = std::max(first, 3);
  UpdateStars<kNear>(p, UpdateStarsFourAtATime<kNear>(p, first, last), last);
}

}  // namespace
}  // namespace veltribo::starfield

namespace veltribo {

void Game::UpdateStarfield() {
  GameState& s = state;
  const int count = std::min(static_cast<int>(std::floor(s.starCount)), kMaxStars);
  const double nearBound = std::floor(double(s.starCount) / 4);
  const starfield::Pass pass{
      s, services_,
      motion::ThrustScroll(s.throttle, s.thrustNorth, s.thrustEast, s.thrustSouth, s.thrustWest, 1),
      s.fieldHalfSize};
  // Stars numbered below the bound are near ones. They come first, so the
  // two kinds run as two loops.
  const int lastNear =
      nearBound >= 1 ? static_cast<int>(std::min(nearBound - 1, double(count))) : 0;
  starfield::UpdateKind<true>(pass, 1, lastNear);
  starfield::UpdateKind<false>(pass, lastNear + 1, count);
}

}  // namespace veltribo
