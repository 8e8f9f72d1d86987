// The shots four at a time, on machines with SSE2: moved together, then
// wiped and drawn one after another, as MoveShots does one at a time.
#if defined(__SSE2__)
#include "game/motion_sse2.h"
#include "game/world/shots.h"

namespace veltribo::shots {
namespace {

// motion::HeadingAxes for four headings, as the step a shot takes along each
// axis (+-kStep, a single, or 0) and where that axis is not 0.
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
    const __m128 plus = _mm_set1_ps(kStep), minus = _mm_set1_ps(-kStep);
    across = _mm_or_ps(_mm_and_ps(east, plus), _mm_and_ps(west, minus));
    down = _mm_or_ps(_mm_and_ps(south, plus), _mm_and_ps(north, minus));
    alongAcross = _mm_or_ps(east, west);
    alongDown = _mm_or_ps(south, north);
  }
};

}  // namespace

int MoveShotsFourAtATime(GameState& s, Services& sv, const motion::Scroll& scroll, int first,
                         int last) {
  const float h = s.fieldHalfSize;
  const motion::Scroll4 scroll4(scroll, 1);
  for (; first + 3 <= last; first += 4) {
    __m128 x = _mm_loadu_ps(&s.shotX[first]), y = _mm_loadu_ps(&s.shotY[first]);
    alignas(16) float wasX[4], wasY[4], nowX[4], nowY[4];
    _mm_store_ps(wasX, x);
    _mm_store_ps(wasY, y);
    const HeadingSteps steps(_mm_loadu_ps(&s.shotHeading[first]));
    // An axis of 0 leaves the value untouched, as motion::Step does (adding a
    // zero would turn -0 into +0).
    y = motion::Pick(steps.alongDown, _mm_add_ps(y, steps.down), y);
    x = motion::Pick(steps.alongAcross, _mm_add_ps(x, steps.across), x);
    scroll4.Apply(x, y);
    motion::WrapPoints(x, y, h);
    _mm_storeu_ps(&s.shotX[first], x);
    _mm_storeu_ps(&s.shotY[first], y);
    _mm_store_ps(nowX, x);
    _mm_store_ps(nowY, y);
    for (int j = 0; j < 4; ++j) Redraw(sv, wasX[j], wasY[j], nowX[j], nowY[j]);
  }
  return first;
}

}  // namespace veltribo::shots
#endif
