#include <algorithm>
#include <cmath>
#include <type_traits>

#include "formats/image_file.h"
#include "game/game.h"
#include "game/motion.h"

namespace veltribo {
namespace {

constexpr int kStarColour = 148;
constexpr int kRingColour = 105;

// The open window where star pixels and rings are drawn; it stops short of
// the gauge strip on the right.
// (One test of all four edges, not a branch on each: where a star lies in the
// field is too random for a branch to guess.)
bool InStarWindow(float x, float y) { return (x > 0) & (x < 300) & (y > 0) & (y < 200); }

#if defined(__SSE2__)
// InStarWindow for four stars, as bits. The pixel each one lands on goes to
// `at`, rounded as PlotPixel rounds (a single converts to the same whole
// number as the double it widens to), and `plotted` tells those PlotPixel
// draws: a star in the window just above its bottom edge (199.5 < y < 200)
// rounds onto the row below the screen, which PlotPixel clips.
int StarsInWindow(__m128 x, __m128 y, int* at, int& plotted) {
  const __m128i px = _mm_cvtps_epi32(x), py = _mm_cvtps_epi32(y);
  const __m128 in =
      _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(x, _mm_setzero_ps()), _mm_cmplt_ps(x, _mm_set1_ps(300))),
                 _mm_and_ps(_mm_cmpgt_ps(y, _mm_setzero_ps()), _mm_cmplt_ps(y, _mm_set1_ps(200))));
  const __m128 onRow = _mm_castsi128_ps(_mm_cmplt_epi32(py, _mm_set1_epi32(kScreenHeight)));
  plotted = _mm_movemask_ps(_mm_and_ps(in, onRow));
  const __m128i row = _mm_add_epi32(_mm_slli_epi32(py, 8), _mm_slli_epi32(py, 6));
  _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi32(row, px));
  return _mm_movemask_ps(in);
}
#endif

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
  const motion::Scroll scroll = motion::ThrustScroll(s.throttle, s.thrustNorth, s.thrustEast,
                                                     s.thrustSouth, s.thrustWest, 1);

  // Stars numbered below the bound are near ones: each step twice, and a ring.
  auto update = [&](int i, auto nearness) {
    constexpr bool near = decltype(nearness)::value;
    float& x = s.starX[i];
    float& y = s.starY[i];

    if (InStarWindow(x, y)) sv.PlotPixel(x, y, 0);
    if (near) sv.DrawCircle(x, y, 1, 0);

    // A near star takes each step twice, rounding after each, which is not
    // quite the same as one step of double length.
    motion::ScrollPoint(x, y, scroll, near ? 2 : 1);
    // The overshoot is dropped: a star leaving one edge lands exactly on the other.
    motion::WrapPoint(x, y, h);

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

    if (near && shown) sv.DrawCircle(x, y, 1, kRingColour);
  };
  // The near stars come first, so the two kinds run as two loops.
  const int lastNear = nearBound >= 1 ? static_cast<int>(std::min(nearBound - 1, double(count))) : 0;
  int i = 1;
#if defined(__SSE2__)
  // Past the two world sprites, four stars at a time: moved together, then
  // wiped and drawn one after another, as one at a time would.
  const motion::Scroll4 nearScroll(scroll, 2), farScroll(scroll, 1);
  auto four = [&](int first, auto nearness) {
    constexpr bool near = decltype(nearness)::value;
    __m128 x = _mm_loadu_ps(&s.starX[first]), y = _mm_loadu_ps(&s.starY[first]);
    alignas(16) float wasX[4], wasY[4];
    if (near) {
      _mm_store_ps(wasX, x);
      _mm_store_ps(wasY, y);
    }
    alignas(16) int wasAt[4], at[4];
    int wasPlotted, plotted;
    StarsInWindow(x, y, wasAt, wasPlotted);
    (near ? nearScroll : farScroll).Apply(x, y);
    motion::WrapPoints(x, y, h);
    _mm_storeu_ps(&s.starX[first], x);
    _mm_storeu_ps(&s.starY[first], y);
    const int shown = StarsInWindow(x, y, at, plotted);
    std::uint8_t* pixels = sv.screen().pixels.data();
    for (int j = 0; j < 4; ++j) {
      if (wasPlotted >> j & 1) pixels[wasAt[j]] = 0;
      if (near) sv.DrawCircle(wasX[j], wasY[j], 1, 0);
      if (plotted >> j & 1) pixels[at[j]] = kStarColour;
      if (near && (shown >> j & 1))
        sv.DrawCircle(s.starX[first + j], s.starY[first + j], 1, kRingColour);
    }
  };
  auto upTo = [&](int last, auto nearness) {
    for (; i <= last; ++i) {
      if (i > 2 && i + 3 <= last) {
        four(i, nearness);
        i += 3;
      } else {
        update(i, nearness);
      }
    }
  };
  upTo(lastNear, std::true_type{});
  upTo(count, std::false_type{});
#else
  for (; i <= lastNear; ++i) update(i, std::true_type{});
  for (; i <= count; ++i) update(i, std::false_type{});
#endif
}

}  // namespace veltribo
