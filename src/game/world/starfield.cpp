#include <algorithm>
#include <cmath>

#include "formats/image_file.h"
#include "game/game.h"

namespace veltribo {
namespace {

constexpr int kStarColour = 148;
constexpr int kRingColour = 105;

// The open window where star pixels and rings are drawn; it stops short of
// the gauge strip on the right.
bool InStarWindow(float x, float y) { return x > 0 && x < 300 && y > 0 && y < 200; }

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
  return {static_cast<float>(right),     static_cast<float>(bottom),
          static_cast<float>(right - 1), static_cast<float>(bottom - 1),
          double(largest.width),         double(largest.height)};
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

void Game::UpdateStarfield() {
  GameState& s = state;
  Services& sv = services_;

  const int count = std::min(static_cast<int>(std::floor(s.starCount)), kMaxStars);
  const double nearBound = std::floor(double(s.starCount) / 4);
  const float h = s.fieldHalfSize;
  // A product of two singles is exact in double, so it can be formed once.
  const double north = double(s.throttle) * double(s.thrustNorth);
  const double east = double(s.throttle) * double(s.thrustEast);
  const double south = double(s.throttle) * double(s.thrustSouth);
  const double west = double(s.throttle) * double(s.thrustWest);

  for (int i = 1; i <= count; ++i) {
    float& x = s.starX[i];
    float& y = s.starY[i];
    const bool near = i < nearBound;

    if (InStarWindow(x, y)) sv.PlotPixel(x, y, 0);
    if (near) sv.DrawCircle(x, y, 1, 0);

    // A near star takes each step twice, rounding after each, which is not
    // quite the same as one step of double length.
    const int repeats = near ? 2 : 1;
    for (int r = 0; r < repeats; ++r) y = static_cast<float>(double(y) + north);
    for (int r = 0; r < repeats; ++r) x = static_cast<float>(double(x) - east);
    for (int r = 0; r < repeats; ++r) y = static_cast<float>(double(y) - south);
    for (int r = 0; r < repeats; ++r) x = static_cast<float>(double(x) + west);

    // The overshoot is dropped: a star leaving one edge lands exactly on the other.
    if (x > h) x = -h;
    if (x < -h) x = h;
    if (y > h) y = -h;
    if (y < -h) y = h;

    if (i > 2) {
      if (InStarWindow(x, y)) sv.PlotPixel(x, y, kStarColour);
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

    if (near && InStarWindow(x, y)) sv.DrawCircle(x, y, 1, kRingColour);
  }
}

}  // namespace veltribo
