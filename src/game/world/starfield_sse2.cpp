// The star field four stars at a time, on machines with SSE2: moved together,
// then wiped and drawn one after another, as UpdateStars does one at a time.
#if defined(__SSE2__)
#include "game/motion_sse2.h"
#include "game/world/starfield.h"

namespace veltribo::starfield {
namespace {

// Whether each of four stars lies in the star window, as bits. The pixel each
// one lands on goes to `at`, rounded as PlotPixel rounds (a single converts to
// the same whole number as the double it widens to), and `plotted` tells those
// PlotPixel draws: a star in the window just above its bottom edge
// (199.5 < y < 200) rounds onto the row below the screen, which PlotPixel clips.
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

}  // namespace

template <bool kNear>
int UpdateStarsFourAtATime(const Pass& p, int first, int last) {
  GameState& s = p.s;
  Services& sv = p.sv;
  const motion::Scroll4 scroll(p.scroll, kNear ? 2 : 1);
  for (; first + 3 <= last; first += 4) {
    __m128 x = _mm_loadu_ps(&s.starX[first]), y = _mm_loadu_ps(&s.starY[first]);
    alignas(16) float wasX[4], wasY[4];
    if (kNear) {
      _mm_store_ps(wasX, x);
      _mm_store_ps(wasY, y);
    }
    alignas(16) int wasAt[4], at[4];
    int wasPlotted, plotted;
    StarsInWindow(x, y, wasAt, wasPlotted);
    scroll.Apply(x, y);
    motion::WrapPoints(x, y, p.halfSize);
    _mm_storeu_ps(&s.starX[first], x);
    _mm_storeu_ps(&s.starY[first], y);
    const int shown = StarsInWindow(x, y, at, plotted);
    std::uint8_t* pixels = sv.screen().pixels.data();
    for (int j = 0; j < 4; ++j) {
      if (wasPlotted >> j & 1) pixels[wasAt[j]] = 0;
      if (kNear) sv.DrawCircle(wasX[j], wasY[j], 1, 0);
      if (plotted >> j & 1) pixels[at[j]] = kStarColour;
      if (kNear && (shown >> j & 1))
        sv.DrawCircle(s.starX[first + j], s.starY[first + j], 1, kRingColour);
    }
  }
  return first;
}

template int UpdateStarsFourAtATime<true>(const Pass&, int, int);
template int UpdateStarsFourAtATime<false>(const Pass&, int, int);

}  // namespace veltribo::starfield
#endif
