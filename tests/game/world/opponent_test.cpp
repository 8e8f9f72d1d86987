#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "world_fixture.h"

namespace veltribo::testing {
namespace {

TEST(Opponent, FirstTurnsComeTenFramesApart) {
  StartedGame g;  // opponent at (100, 50), left of the ship: mode 1 steers east
  std::vector<float> headings;
  for (int pass = 1; pass <= 31; ++pass) {
    g.Passes(1);
    ASSERT_EQ(g.s().foeClock, pass);
    ASSERT_EQ(g.s().foeMode, 1);
    ASSERT_LT(g.s().foeX, g.s().shipX);
    headings.push_back(g.s().foeHeading);
  }
  for (int pass = 1; pass <= 31; ++pass) {
    const float want = pass < 11 ? 1 : pass < 21 ? 2 : 3;
    EXPECT_EQ(headings[pass - 1], want) << "pass " << pass;
  }
  EXPECT_EQ(g.s().foeTurnClock, 1);  // at its target: the clock stands still
}

TEST(Opponent, BehaviourClockRunsFourModesOf200Frames) {
  const struct {
    float clockBefore, clock, mode;
  } cases[] = {{0, 1, 1},     {199, 200, 1}, {200, 201, 2}, {400, 401, 3},
               {599, 600, 3}, {600, 601, 4}, {799, 800, 4}, {800, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clockBefore);
    World w;
    w.s().foeClock = c.clockBefore;
    w.Passes(1);
    EXPECT_EQ(w.s().foeClock, c.clock);
    EXPECT_EQ(w.s().foeMode, c.mode);
  }
}

TEST(Opponent, TurnsFromEightToOneTheLongWayRound) {
  World w;
  // Mode 2, far below the ship: the target is north (1).
  w.s().foeClock = 300;
  w.s().foeX = 0, w.s().foeY = 250;
  w.s().foeHeading = 8;
  std::vector<int> turnPasses;
  std::vector<float> sequence{8};
  for (int pass = 1; pass <= 90; ++pass) {
    w.Passes(1);
    ASSERT_GT(w.s().foeY, w.s().shipY);
    const float h = w.s().foeHeading;
    if (h != sequence.back()) sequence.push_back(h), turnPasses.push_back(pass);
  }
  EXPECT_EQ(sequence, (std::vector<float>{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(turnPasses, (std::vector<int>{11, 21, 31, 41, 51, 61, 71}));
}

TEST(Opponent, LevelWithTheShipItNeitherTurnsNorCounts) {
  World w;
  w.s().foeX = 160;  // mode 1 compares x only; heading 1 keeps x where it is
  w.s().foeY = 40;
  w.s().foeTurnClock = 5;
  w.Passes(30);
  EXPECT_EQ(w.s().foeX, 160);
  EXPECT_EQ(w.s().foeHeading, 1);
  EXPECT_EQ(w.s().foeTurnClock, 5);
}

TEST(Opponent, OwnThrustGrowsToItsCapAlongTheHeading) {
  World w;
  // Mode 3, up and to the right of the ship: a quadrant no rule names, so
  // the heading (south-east) stays.
  w.s().foeClock = 450;
  w.s().foeX = 170, w.s().foeY = -300;
  w.s().foeHeading = 4;
  w.s().foeThrustNorth = 0.5f;  // as a collision may leave it: decays from here
  w.game.SteerOpponent();
  EXPECT_EQ(w.s().foeThrustEast, static_cast<float>(double(0.01f) - double(0.002f)));
  EXPECT_EQ(w.s().foeThrustSouth, w.s().foeThrustEast);
  EXPECT_EQ(w.s().foeThrustNorth, static_cast<float>(0.5 - double(0.002f)));
  EXPECT_EQ(w.s().foeThrustWest, 0);
  // South and east push it down and right; the north left over pushes it up.
  EXPECT_EQ(w.s().foeX, static_cast<float>(170 + 4 * double(w.s().foeThrustEast)));
  const float up = static_cast<float>(-300 - 4 * double(w.s().foeThrustNorth));
  EXPECT_EQ(w.s().foeY, static_cast<float>(up + 4 * double(w.s().foeThrustSouth)));
  for (int i = 0; i < 120; ++i) w.game.SteerOpponent();
  EXPECT_EQ(w.s().foeThrustSouth, 0.498f);
  EXPECT_EQ(w.s().foeHeading, 4);
}

struct DrawCase {
  const char* name;
  float x, y, heading;  // heading 1 keeps x still, 3 keeps y still
  int px, py;           // where the sprite's corner lands, or would land
  bool drawn;
};

class FoeDrawing : public ::testing::TestWithParam<DrawCase> {};

TEST_P(FoeDrawing, OnlyWhollyOnTheScreen) {
  const DrawCase& c = GetParam();
  World w;
  w.s().foeX = c.x, w.s().foeY = c.y, w.s().foeHeading = c.heading;
  w.Passes(1);
  const int h = static_cast<int>(c.heading);
  if (c.drawn) {
    EXPECT_EQ(w.Px(c.px, c.py), FoeEdge(h));
    EXPECT_EQ(w.Px(c.px + 8, c.py + 8), FoeInside(h));
  } else {
    EXPECT_EQ(w.Px(c.px + 8, c.py + 8), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Bounds, FoeDrawing,
                         ::testing::Values(DrawCase{"LeftEdge", 0, 100, 1, 0, 100, false},
                                           DrawCase{"JustRightOfLeftEdge", 0.3f, 100, 1, 0, 100,
                                                    true},
                                           DrawCase{"RightLimit", 303.9f, 100, 1, 304, 100, true},
                                           DrawCase{"RightEdge", 304, 100, 1, 304, 100, false},
                                           DrawCase{"TopEdge", 100, 0, 3, 100, 0, false},
                                           DrawCase{"BottomLimit", 100, 183.9f, 3, 100, 184, true},
                                           DrawCase{"BottomEdge", 100, 184, 3, 100, 184, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Opponent, EraseBoxClearsItsAreaEvenWhenNotDrawn) {
  World w;
  w.Paint(9);
  w.s().foeX = -5, w.s().foeY = 20;
  w.Passes(1);
  // The 17x17 box from (-5, 20) reaches column 11 and row 36.
  EXPECT_EQ(w.Px(0, 20), 0);
  EXPECT_EQ(w.Px(11, 36), 0);
  EXPECT_EQ(w.Px(12, 36), 9);
  EXPECT_EQ(w.Px(11, 37), 9);
}

TEST(Opponent, ScrollsAndWrapsWithTheWorld) {
  World w;
  w.Engine();
  w.s().foeX = 399.5f, w.s().foeY = -399;
  w.s().thrustWest = 0.25f;   // scrolls the opponent 1 to the right: 400.5 wraps to -400
  w.s().thrustSouth = 0.25f;  // and 1 up: -400 stays
  w.s().foeClock = 0;
  w.s().foeHeading = 3;
  w.game.UpdateOpponent();
  // The own motion of the frame (east, 0.008 * 4) follows the wrap.
  EXPECT_EQ(w.s().foeX, static_cast<float>(-400 + 4 * double(w.s().foeThrustEast)));
  EXPECT_EQ(w.s().foeY, -400);
}

}  // namespace
}  // namespace veltribo::testing
