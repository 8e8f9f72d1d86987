#include <gtest/gtest.h>

#include "world_fixture.h"

namespace veltribo::testing {
namespace {

constexpr int kFrame = 80, kFill = 100;

struct GaugeCase {
  const char* name;
  float before;   // energy shown in the pass before, or 0 for a fresh screen
  float energy;   // energy at the start of the pass
  int firstFill;  // top row of the fill; the fill ends at row 198
  int blankRow;   // the row above the fill, cleared to 0 (178: painted by the frame)
  float regrown;  // energy after the pass
};

class Gauge : public ::testing::TestWithParam<GaugeCase> {};

TEST_P(Gauge, ShowsOneRowPerFiveUnitsThenRegrows) {
  const GaugeCase& c = GetParam();
  World w;
  if (c.before > 0) {
    w.s().energy = c.before;
    w.Passes(1);
  }
  w.s().energy = c.energy;
  w.Passes(1);
  EXPECT_EQ(w.s().energy, c.regrown);
  for (int x = 310; x <= 315; ++x) {
    for (int y = c.firstFill; y <= 198; ++y) ASSERT_EQ(w.Px(x, y), kFill) << x << "," << y;
    if (c.blankRow > 178) {
      EXPECT_EQ(w.Px(x, c.blankRow), 0) << x;
    }
    EXPECT_EQ(w.Px(x, 178), kFrame);
    EXPECT_EQ(w.Px(x, 199), kFrame);
  }
  for (int y = 178; y <= 199; ++y) {
    EXPECT_EQ(w.Px(309, y), kFrame);
    EXPECT_EQ(w.Px(316, y), kFrame);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Gauge,
    ::testing::Values(GaugeCase{"Full", 0, 100, 179, 178, 100},
                      // A shot from full energy loses exactly one row.
                      GaugeCase{"AfterAShot", 100, 95, 180, 179, 95.05f},
                      // 196.5 and 197.5 round to even: blank 196, fill 198 alone.
                      GaugeCase{"NearlyEmpty", 100, 7.5f, 198, 196, 7.55f},
                      // Below 2.5 the fill spans 198..199; the frame takes row 199.
                      GaugeCase{"AlmostNothing", 0, 2, 198, 178, 2.05f},
                      GaugeCase{"CapsAtFull", 0, 99.98f, 179, 178, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ship, FrameOfTheHeadingRepaintsTheWholeSquare) {
  World w;
  w.Paint(9);
  w.Press(keys::kRight);
  w.Press(keys::kRight);
  w.Passes(2);
  for (int x = 160; x < 176; ++x)
    for (int y = 100; y < 116; ++y) {
      const bool edge = x == 160 || y == 100;
      ASSERT_EQ(w.Px(x, y), edge ? 100 + 3 : ShipInside(3)) << x << "," << y;
    }
  EXPECT_EQ(w.Px(176, 108), 9);
  EXPECT_EQ(w.Px(168, 116), 9);
}

}  // namespace
}  // namespace veltribo::testing
