#include "game/motion_sse2.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace veltribo::motion {
namespace {

#if defined(__SSE2__)
// The four-at-a-time scroll and wrap hold to moving each point alone, bit for
// bit: both zeros, subnormals, the largest singles, infinities and NaN, the
// points just inside, on and beyond the field's edges, and scrolls that are
// singles (taken in single arithmetic), that are not, and that are beyond any
// single.
TEST(ScrollAndWrapPoints, EveryBitAsEachPointAlone) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float half = 1000;
  std::vector<float> values = {0.0f,
                               -0.0f,
                               FLT_TRUE_MIN,
                               -FLT_TRUE_MIN,
                               FLT_MIN,
                               -FLT_MIN,
                               FLT_MAX,
                               -FLT_MAX,
                               inf,
                               -inf,
                               nan,
                               half,
                               -half,
                               std::nextafter(half, 2 * half),
                               std::nextafter(-half, -2 * half),
                               std::nextafter(half, 0.0f),
                               0.1f,
                               299.5f,
                               199.75f,
                               -3.25f,
                               1e-30f};
  std::mt19937 random(23);
  for (int i = 0; i < 300; ++i)
    values.push_back(std::uniform_real_distribution<float>(-1.2f * half, 1.2f * half)(random));
  const double scrolls[] = {
      0.0,    -0.0, 0.25,  0.1f, 0.1,  double(0.3f) * double(0.7f), 1e-45, double(FLT_TRUE_MIN),
      1e-320, 3e38, 1e300, -2.5, 500.0};
  int checked = 0;
  for (int times : {1, 2}) {
    for (double a : scrolls) {
      for (double b : scrolls) {
        const Scroll s{a, -b, b * 0.5, a * 3};
        const Scroll4 four(s, times);
        for (std::size_t i = 0; i + 4 <= values.size(); i += 3) {
          alignas(16) float x[4], y[4];
          for (int j = 0; j < 4; ++j) {
            x[j] = values[i + static_cast<std::size_t>(j)];
            y[j] = values[(i * 7 + static_cast<std::size_t>(j) * 5) % values.size()];
          }
          __m128 vx = _mm_load_ps(x), vy = _mm_load_ps(y);
          four.Apply(vx, vy);
          WrapPoints(vx, vy, half);
          alignas(16) float gotX[4], gotY[4];
          _mm_store_ps(gotX, vx);
          _mm_store_ps(gotY, vy);
          for (int j = 0; j < 4; ++j) {
            float wantX = x[j], wantY = y[j];
            ScrollPoint(wantX, wantY, s, times);
            WrapPoint(wantX, wantY, half);
            ASSERT_EQ(std::bit_cast<std::uint32_t>(gotX[j]), std::bit_cast<std::uint32_t>(wantX))
                << x[j] << " scrolled by " << a << ", " << b << " times " << times;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(gotY[j]), std::bit_cast<std::uint32_t>(wantY))
                << y[j] << " scrolled by " << a << ", " << b << " times " << times;
            ++checked;
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 100000);
}
#endif

}  // namespace
}  // namespace veltribo::motion
