#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "world_fixture.h"

namespace veltribo::testing {
namespace {

TEST(Exhaust, DormantUntilTheEngineStarts) {
  World w;
  w.Passes(50);
  const std::array<float, kMaxPuffs + 1> startAges{0, 32, 64, 96, 0, 0, 0};
  EXPECT_EQ(w.s().puffAge, startAges);
  EXPECT_EQ(w.s().puffY[1], 108);
  EXPECT_EQ(w.Px(0, 0), 0);

  w.Press(keys::kUp);
  w.Passes(1);
  const std::array<float, kMaxPuffs + 1> firstAges{0, 33, 65, 97, 1, 1, 1};
  EXPECT_EQ(w.s().puffAge, firstAges);
  // Nothing is emitted yet: puffs 1..3 drift south of the ship centre, 4..6
  // (heading 0) only scroll down from the screen's corner, by twice the
  // throttle times the north thrust the ship built up before the engine ran.
  const float scroll = static_cast<float>(2.0 * 2.0 * double(w.s().thrustNorth));
  EXPECT_EQ(w.s().puffX[1], 168);
  EXPECT_EQ(w.s().puffY[1], static_cast<float>(double(108 + 0.2f) + double(scroll)));
  EXPECT_EQ(w.s().puffX[4], 0);
  EXPECT_EQ(w.s().puffY[4], scroll);
  EXPECT_EQ(w.Px(0, 1), 36);  // 45 - 188.05 / 20, from the ship's corner
}

// Every 40 frames of its age a puff is re-emitted, alternately at the
// opponent and at the ship; pressing Up at pass 1, puff 1 (age 32) meets the
// opponent at pass 8, puff 2 (64) the ship at 16, puff 3 (96) the opponent at
// 24 and puffs 4..6 (0) the opponent at 40.
TEST(Exhaust, FirstEmissionsAlternateBetweenTheShips) {
  World w;
  w.s().foeX = 200;
  w.s().foeY = 30;
  w.Press(keys::kUp);
  struct Emission {
    int pass, puff;
    bool atFoe;
  };
  const Emission emissions[] = {{8, 1, true}, {16, 2, false}, {24, 3, true}, {40, 4, true}};
  int pass = 0;
  for (const Emission& e : emissions) {
    while (pass < e.pass - 1) w.Passes(1), ++pass;
    const float cx = e.atFoe ? w.s().foeX + 8 : 168;
    const float cy = e.atFoe ? w.s().foeY + 8 : 108;
    const float heading = e.atFoe ? w.s().foeHeading : w.s().shipHeading;
    w.Passes(1), ++pass;
    SCOPED_TRACE(e.pass);
    EXPECT_EQ(w.s().puffHeading[e.puff], heading);
    // Within one frame of drift and scroll of the emission point.
    EXPECT_NEAR(w.s().puffX[e.puff], cx, 2.2);
    EXPECT_NEAR(w.s().puffY[e.puff], cy, 2.2);
  }
  EXPECT_EQ(w.s().puffHeading[5], w.s().foeHeading);
}

struct AgeCase {
  float age, next;
  enum { kNone, kShip, kFoe } at;
};

TEST(Exhaust, AgesCycleThroughTheEmissionTable) {
  const AgeCase cases[] = {{0, 1, AgeCase::kNone},     {39, 40, AgeCase::kFoe},
                           {79, 80, AgeCase::kShip},   {119, 120, AgeCase::kFoe},
                           {159, 160, AgeCase::kShip}, {199, 200, AgeCase::kFoe},
                           {200, 0, AgeCase::kShip},   {150, 151, AgeCase::kNone}};
  for (const AgeCase& c : cases) {
    SCOPED_TRACE(c.age);
    World w;
    w.Engine();
    w.s().foeX = 250, w.s().foeY = 20, w.s().foeHeading = 5;
    w.s().shipHeading = 3;
    w.s().puffAge[4] = c.age;
    w.s().puffX[4] = 50, w.s().puffY[4] = 50, w.s().puffHeading[4] = 0;
    w.game.UpdateExhaust();
    EXPECT_EQ(w.s().puffAge[4], c.next);
    // No thrust: only the drift moves the puff after the emission.
    switch (c.at) {
      case AgeCase::kNone:
        EXPECT_EQ(w.s().puffX[4], 50);
        EXPECT_EQ(w.s().puffY[4], 50);
        break;
      case AgeCase::kShip:  // heading 3 trails west
        EXPECT_EQ(w.s().puffHeading[4], 3);
        EXPECT_EQ(w.s().puffX[4], static_cast<float>(168 - double(0.2f)));
        EXPECT_EQ(w.s().puffY[4], 108);
        break;
      case AgeCase::kFoe:  // heading 5 trails north
        EXPECT_EQ(w.s().puffHeading[4], 5);
        EXPECT_EQ(w.s().puffX[4], 258);
        EXPECT_EQ(w.s().puffY[4], static_cast<float>(28 - double(0.2f)));
        break;
    }
  }
}

TEST(Exhaust, DriftTrailsBehindTheEmittingHeading) {
  const float d = 0.2f;
  const struct {
    float heading, dx, dy;
  } cases[] = {{1, 0, d},  {2, -d, d}, {3, -d, 0}, {4, -d, -d}, {5, 0, -d},
               {6, d, -d}, {7, d, 0},  {8, d, d},  {0, 0, 0},   {9, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    World w;
    w.s().puffX[2] = 100, w.s().puffY[2] = 60, w.s().puffHeading[2] = c.heading;
    w.game.MoveExhaust();
    EXPECT_EQ(w.s().puffX[2], static_cast<float>(100 + double(c.dx)));
    EXPECT_EQ(w.s().puffY[2], static_cast<float>(60 + double(c.dy)));
  }
}

TEST(Exhaust, PuffsScrollWithTheWorldAtTheNearStarsPace) {
  World w;
  w.Engine();
  w.s().thrustNorth = 0.25f, w.s().thrustEast = 0.125f;
  w.s().thrustSouth = 0.0625f, w.s().thrustWest = 0.5f;
  w.s().puffX[6] = 100, w.s().puffY[6] = 60, w.s().puffHeading[6] = 0;
  w.game.MoveExhaust();
  EXPECT_EQ(w.s().puffX[6], 100 - 0.5f + 2);
  EXPECT_EQ(w.s().puffY[6], 60 + 1 - 0.25f);
}

// The colour is 45 - d / 20 rounded half to even, d measured from the ship's
// top-left corner (160, 100), not its centre.
TEST(Exhaust, ColourFadesWithTheDistanceFromTheShipCorner) {
  const struct {
    float x, y;
    int colour;
  } cases[] = {
      {168, 108, 44},     // the ship centre: 8 * sqrt(2) = 11.31
      {0, 0, 36},         // 188.68
      {155, 97, 45},      // 5.83: closer than 10
      {150, 100, 44},     // exactly 10: 44.5 rounds to even
      {160, 90, 44},      // exactly 10 upwards
      {160, 109.5f, 45},  // 9.5
      {100, 20, 40},      // 100: exactly 40
      {10, 150, 37},      // 158.11: 37.09
      // Just under 10, but the distance held as a single is exactly 10.
      {159.988037109375f, 90.00000762939453f, 44},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    World w;
    w.s().puffCount = 1;
    w.s().puffX[1] = c.x, w.s().puffY[1] = c.y, w.s().puffHeading[1] = 0;
    w.game.MoveExhaust();
    EXPECT_EQ(w.Px(static_cast<int>(std::nearbyint(c.x)), static_cast<int>(std::nearbyint(c.y))),
              c.colour);
  }
}

}  // namespace
}  // namespace veltribo::testing
