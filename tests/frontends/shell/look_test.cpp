#include "frontends/shell/look.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace veltribo {
namespace {

// Moire is lines of unequal light: each of the 200 lines must give the same
// light at every height, however the screen rows fall across it, and that
// light must be the line's share of the picture, less the gap.
TEST(ScanlineRows, EveryLineGivesTheSameLightAtAnyHeight) {
  for (const int rows : {200, 240, 400, 601, 720, 1080, 1081, 1440, 2160}) {
    for (const int strength : {0, 30, 50, 100}) {
      const std::vector<RowLight> light = ScanlineRows(rows, 200, strength);
      ASSERT_EQ(light.size(), static_cast<std::size_t>(rows));
      std::vector<double> line(200, 0);
      for (const RowLight& r : light) {
        ASSERT_LE(r.light(), 256);
        ASSERT_GE(r.weight0, 0);
        ASSERT_GE(r.weight1, 0);
        ASSERT_TRUE(r.line1 == r.line0 || r.line1 == r.line0 + 1) << "two neighbours at most";
        line[r.line0] += r.weight0;
        line[r.line1] += r.weight1;
      }
      const double perLine = rows / 200.0 * 256 * (1 - strength / 200.0);
      const double slack = std::ceil(rows / 200.0) + 1;  // each row's rounding, half a step
      for (int k = 0; k < 200; ++k)
        ASSERT_NEAR(line[k], perLine, slack)
            << rows << " rows, strength " << strength << ", line " << k;
    }
  }
}

TEST(ScanlineRows, TheGapIsWhereLinesMeetAndScalesWithStrength) {
  // 5.4 rows a line: the middle of a line is brighter than where it meets the next.
  const auto light = ScanlineRows(1080, 200, 100);
  EXPECT_GT(light[2].light(), 240);  // line 0's middle, 2..3 of 5.4
  EXPECT_LT(light[5].light(), 60);   // 5..6 straddles lines 0 and 1
  EXPECT_GT(light[5].weight1, 0);
  // Stronger is darker, row by row; none is no gap at all.
  const auto weak = ScanlineRows(1080, 200, 20), none = ScanlineRows(1080, 200, 0);
  for (int d = 0; d < 1080; ++d) {
    ASSERT_GE(weak[d].light(), light[d].light()) << d;
    ASSERT_NEAR(none[d].light(), 256, 1) << d;
  }
  // Fewer rows than lines: the nearest line whole, no gap.
  for (const RowLight& r : ScanlineRows(150, 200, 100)) ASSERT_EQ(r.light(), 256);
}

TEST(Weighed, ScalesEachChannelAloneWithoutCarrying) {
  const struct {
    std::uint32_t pixel;
    int weight;
    std::uint32_t expected;
  } cases[] = {{0xFFFFFFFFu, 256, 0xFFFFFFFFu}, {0xFFFFFFFFu, 128, 0x7F7F7F7Fu},
               {0xFF102030u, 0, 0x00000000u},   {0x80FF0001u, 128, 0x407F0000u},
               {0x00FF00FFu, 255, 0x00FE00FEu}, {0xFF00FF00u, 255, 0xFE00FE00u}};
  for (const auto& c : cases)
    EXPECT_EQ(Weighed(c.pixel, c.weight), c.expected) << std::hex << c.pixel;
  // Two weights adding up to 256 mix two pixels channel by channel.
  EXPECT_EQ(Blended(0xFF0000FFu, 128, 0x00FF00FFu, 128), 0x7F7F00FEu);
}

TEST(CrtMask, GrilleStripesScanlinesAndDarkCorners) {
  const int w = 960, h = 720;
  const auto mask = CrtMask(w, h, 200, 320, 50);
  ASSERT_EQ(mask.size(), static_cast<std::size_t>(w) * h);
  auto at = [&](int x, int y) { return mask[static_cast<std::size_t>(y) * w + x]; };
  auto red = [](std::uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); };
  auto green = [](std::uint32_t p) { return static_cast<int>(p >> 8 & 0xFF); };
  // Across three columns at the middle, red, green and blue each lead once.
  const int y = 361;  // a line's middle
  EXPECT_GT(red(at(480, y)), green(at(480, y)));
  EXPECT_GT(green(at(481, y)), red(at(481, y)));
  // A line's middle is brighter than where two lines meet.
  EXPECT_GT(red(at(480, 361)), red(at(480, 359)));
  // The corners are darker than the middle.
  EXPECT_LT(red(at(0, 1)), red(at(480, 1)) / 2);
  // The curve keeps the centre and the edges' middles, and brings the corners in.
  double x = 0, cy = 0;
  CrtCurve(0.5, 0.5, x, cy);
  EXPECT_DOUBLE_EQ(x, 0.5);
  CrtCurve(0, 0.5, x, cy);
  EXPECT_NEAR(x, 0, 1e-12);
  CrtCurve(0, 0, x, cy);
  EXPECT_GT(x, 0.01);
  EXPECT_GT(cy, 0.01);
}

}  // namespace
}  // namespace veltribo
