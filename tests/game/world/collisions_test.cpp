#include <gtest/gtest.h>

#include "world_fixture.h"

namespace veltribo::testing {
namespace {

// Distinct values, so that every swap shows.
constexpr float kN = 0.1f, kE = 0.2f, kS = 0.3f, kW = 0.4f;

struct BounceCase {
  const char* name;
  float sx, sy;  // world sprite 1's corner; the ship's centre is (168, 108)
  bool eastWest, northSouth;
};

class SpriteBounce : public ::testing::TestWithParam<BounceCase> {};

TEST_P(SpriteBounce, ReflectsTheAxesWhoseBandHoldsTheCentre) {
  const BounceCase& c = GetParam();
  for (bool foe : {false, true}) {
    SCOPED_TRACE(foe ? "opponent" : "ship");
    World w;
    w.s().starX[1] = c.sx, w.s().starY[1] = c.sy;
    float* n = foe ? &w.s().foeThrustNorth : &w.s().thrustNorth;
    float* e = foe ? &w.s().foeThrustEast : &w.s().thrustEast;
    float* s = foe ? &w.s().foeThrustSouth : &w.s().thrustSouth;
    float* west = foe ? &w.s().foeThrustWest : &w.s().thrustWest;
    *n = kN, *e = kE, *s = kS, *west = kW;
    if (foe) w.s().foeX = 160, w.s().foeY = 100;  // centred where the ship is
    if (foe) w.s().shipX = w.s().shipY = -300;    // and the ship well away
    w.game.ResolveCollisions();
    EXPECT_EQ(*e, c.eastWest ? kW : kE);
    EXPECT_EQ(*west, c.eastWest ? kE : kW);
    EXPECT_EQ(*s, c.northSouth ? kN : kS);
    EXPECT_EQ(*n, c.northSouth ? kS : kN);
  }
}

INSTANTIATE_TEST_SUITE_P(Geometry, SpriteBounce,
                         ::testing::Values(
                             // Reference point (sx + 30, sy + 25); contact below 32.
                             BounceCase{"DistanceExactly32", 106, 83, false, false},
                             BounceCase{"JustInside32", 106.5f, 83, true, false},
                             // Just under 32, but the distance held as a single is exactly 32.
                             BounceCase{"RoundsUpTo32", 106.00000762939453f, 83.02067565917969f,
                                        false, false},
                             BounceCase{"OnTheReferencePoint", 138, 83, true, true},
                             // The bands are open: a centre on an edge does not reverse that axis.
                             BounceCase{"OnTopBandEdge", 138, 113, false, true},    // cy = sy - 5
                             BounceCase{"OnBottomBandEdge", 138, 53, false, true},  // cy = sy + 55
                             BounceCase{"OnLeftBandEdge", 168, 83, true, false},    // cx = sx
                             BounceCase{"OnRightBandEdge", 108, 83, true, false},   // cx = sx + 60
                             BounceCase{"InsideBothBands", 138.5f, 112.5f, true, true},
                             BounceCase{"FarSideOfTheWorld", -400, 83, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Collisions, WorkedExampleInARealPass) {
  World w;
  w.s().starX[1] = 108, w.s().starY[1] = 83;  // reference (138, 108): 30 to the left
  w.s().thrustEast = 0.3f, w.s().thrustWest = 0.1f;
  w.Passes(1);  // no engine: nothing scrolls, the ship's thrust still decays and grows
  EXPECT_EQ(w.s().thrustEast, static_cast<float>(double(0.1f) + double(-0.002f)));
  EXPECT_EQ(w.s().thrustWest, static_cast<float>(double(0.3f) + double(-0.002f)));
  EXPECT_EQ(w.s().thrustNorth, static_cast<float>(double(0.008f) + double(-0.002f)));
  EXPECT_EQ(w.s().thrustSouth, 0);
}

TEST(Collisions, ShipsCloserThan12TradeTheirMotion) {
  const struct {
    float foeX, foeY;
    bool contact;
  } cases[] = {{172, 100, false},  // centres exactly 12 apart
               {171.9f, 100, true},
               {160, 88, false},
               {160, 88.1f, true},
               {168, 108, true}};  // 8 * sqrt(2) along the diagonal
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.foeX << "," << c.foeY);
    World w;
    w.s().foeX = c.foeX, w.s().foeY = c.foeY;
    w.s().thrustNorth = kN, w.s().thrustEast = kE, w.s().thrustSouth = kS, w.s().thrustWest = kW;
    w.s().foeThrustNorth = 0.01f, w.s().foeThrustEast = 0.02f;
    w.s().foeThrustSouth = 0.03f, w.s().foeThrustWest = 0.04f;
    w.game.ResolveCollisions();
    EXPECT_EQ(w.s().thrustNorth, c.contact ? 0.01f : kN);
    EXPECT_EQ(w.s().thrustEast, c.contact ? 0.02f : kE);
    EXPECT_EQ(w.s().thrustSouth, c.contact ? 0.03f : kS);
    EXPECT_EQ(w.s().thrustWest, c.contact ? 0.04f : kW);
    EXPECT_EQ(w.s().foeThrustNorth, c.contact ? kN : 0.01f);
    EXPECT_EQ(w.s().foeThrustEast, c.contact ? kE : 0.02f);
    EXPECT_EQ(w.s().foeThrustSouth, c.contact ? kS : 0.03f);
    EXPECT_EQ(w.s().foeThrustWest, c.contact ? kW : 0.04f);
  }
}

TEST(Collisions, AReflectedShipHandsOverItsReflectedMotion) {
  World w;
  w.s().starX[1] = 108, w.s().starY[1] = 83;  // reflects the ship east-west
  w.s().foeX = 170, w.s().foeY = 100;         // 10 from the ship, 40 from the sprite
  w.s().thrustNorth = kN, w.s().thrustEast = kE, w.s().thrustSouth = kS, w.s().thrustWest = kW;
  w.game.ResolveCollisions();
  EXPECT_EQ(w.s().foeThrustEast, kW);
  EXPECT_EQ(w.s().foeThrustWest, kE);
  EXPECT_EQ(w.s().foeThrustNorth, kN);
  EXPECT_EQ(w.s().foeThrustSouth, kS);
  EXPECT_EQ(w.s().thrustEast, 0);
}

}  // namespace
}  // namespace veltribo::testing
