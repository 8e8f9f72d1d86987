#include "game/world/starfield.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "game/motion.h"
#include "world_fixture.h"

namespace veltribo::testing {
namespace {

constexpr int kNear = 3;   // stars 1..49 are near, 1 and 2 carry the world sprites
constexpr int kFar = 100;  // stars 50..200 are far
constexpr int kStar = 148, kRing = 105;

float Add(float v, double amount) { return static_cast<float>(double(v) + amount); }

TEST(Starfield, NearStarsTakeEachStepTwiceAndFarStarsOnce) {
  World w;
  w.s().starX[kNear] = 50;
  w.s().starY[kNear] = 20;
  w.s().starX[kFar] = 250;
  w.s().starY[kFar] = 20;
  w.Press(keys::kUp);
  float nearY = 20, farY = 20;
  for (int pass = 1; pass <= 60; ++pass) {
    w.Passes(1);
    // Heading north: only the north component is non-zero, so only y moves.
    const double step = 2.0 * double(w.s().thrustNorth);
    farY = Add(farY, step);
    nearY = Add(Add(nearY, step), step);
    ASSERT_EQ(w.s().starY[kFar], farY) << "pass " << pass;
    ASSERT_EQ(w.s().starY[kNear], nearY) << "pass " << pass;
  }
  EXPECT_EQ(w.s().starX[kNear], 50);
  EXPECT_EQ(w.s().starX[kFar], 250);
  EXPECT_NEAR(nearY - 20, 2 * (farY - 20), 1e-3);
  EXPECT_GT(farY - 20, 20);  // far enough that the old pixels are well clear

  const int fy = static_cast<int>(std::nearbyint(farY));
  const int ny = static_cast<int>(std::nearbyint(nearY));
  EXPECT_EQ(w.Px(250, fy), kStar);
  EXPECT_EQ(w.Px(249, fy), 0);  // far stars have no ring
  EXPECT_EQ(w.Px(50, ny), kStar);
  for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
    EXPECT_EQ(w.Px(50 + dx, ny + dy), kRing);
  // What each star drew in earlier passes has been erased.
  EXPECT_EQ(w.Px(250, 20), 0);
  EXPECT_EQ(w.Px(50, 20), 0);
  EXPECT_EQ(w.Px(51, 20), 0);
}

struct WrapCase {
  const char* name;
  int star;
  float x, y;
  float north, east, south, west;  // thrust, with the throttle at 2
  float wantX, wantY;
};

class StarWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(StarWrap, LandsExactlyOnTheOppositeEdgeOnlyWhenBeyondIt) {
  const WrapCase& c = GetParam();
  World w;
  w.Engine();
  w.s().starX[c.star] = c.x;
  w.s().starY[c.star] = c.y;
  w.s().thrustNorth = c.north;
  w.s().thrustEast = c.east;
  w.s().thrustSouth = c.south;
  w.s().thrustWest = c.west;
  w.game.UpdateStarfield();
  EXPECT_EQ(w.s().starX[c.star], c.wantX);
  EXPECT_EQ(w.s().starY[c.star], c.wantY);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, StarWrap,
    ::testing::Values(WrapCase{"FarReachesRightEdge", kFar, 399.5f, 10, 0, 0, 0, 0.25f, 400, 10},
                      WrapCase{"FarPassesRightEdge", kFar, 399.5f, 10, 0, 0, 0, 0.375f, -400, 10},
                      // 399.5 + 0.75 + 0.75 = 401: the whole overshoot is dropped.
                      WrapCase{"NearPassesRightEdge", kNear, 399.5f, 10, 0, 0, 0, 0.375f, -400, 10},
                      WrapCase{"NearReachesRightEdge", kNear, 399.5f, 10, 0, 0, 0, 0.125f, 400, 10},
                      WrapCase{"FarReachesLeftEdge", kFar, -399.5f, 10, 0, 0.25f, 0, 0, -400, 10},
                      WrapCase{"FarPassesLeftEdge", kFar, -399.5f, 10, 0, 0.375f, 0, 0, 400, 10},
                      WrapCase{"FarReachesBottomEdge", kFar, 10, 399.5f, 0.25f, 0, 0, 0, 10, 400},
                      WrapCase{"FarPassesBottomEdge", kFar, 10, 399.5f, 0.375f, 0, 0, 0, 10, -400},
                      WrapCase{"FarPassesTopEdge", kFar, 10, -399.5f, 0, 0, 0.375f, 0, 10, 400},
                      WrapCase{"StillAtTheEdge", kFar, 400, -400, 0, 0, 0, 0, 400, -400}),
    [](const auto& info) { return std::string(info.param.name); });

struct WindowCase {
  const char* name;
  float x, y;
  int px, py;  // the pixel the star would land on
  bool drawn;
};

class StarWindow : public ::testing::TestWithParam<WindowCase> {};

// On a painted screen a star outside the open window neither erases nor draws
// its pixel; one inside replaces it with the star colour.
TEST_P(StarWindow, HasStrictEdges) {
  const WindowCase& c = GetParam();
  World w;
  w.s().starX[kFar] = c.x;
  w.s().starY[kFar] = c.y;
  w.Paint(9);
  w.Passes(1);
  EXPECT_EQ(w.Px(c.px, c.py), c.drawn ? kStar : 9);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, StarWindow,
    ::testing::Values(WindowCase{"LeftEdge", 0, 100, 0, 100, false},
                      WindowCase{"JustInsideLeft", 0.4f, 100, 0, 100, true},
                      WindowCase{"RightEdge", 300, 100, 300, 100, false},
                      WindowCase{"JustInsideRight", 299.6f, 100, 300, 100, true},
                      WindowCase{"TopEdge", 100, 0, 100, 0, false},
                      WindowCase{"TieRoundsToEven", 150.5f, 50.5f, 150, 50, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Starfield, NearRingIsErasedEvenOutsideTheWindow) {
  World w;
  w.s().starX[kNear] = 300;
  w.s().starY[kNear] = 100;
  w.Paint(9);
  w.Passes(1);
  EXPECT_EQ(w.Px(300, 100), 9);
  for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
    EXPECT_EQ(w.Px(300 + dx, 100 + dy), 0);
}

enum class Seen { kSprite, kCleared, kUntouched };

struct SpriteCase {
  const char* name;
  int star;  // 1 or 2
  float x, y;
  Seen seen;
};

class WorldSprite : public ::testing::TestWithParam<SpriteCase> {};

TEST_P(WorldSprite, IsPutInsideItsZoneAndClearedInItsBands) {
  const SpriteCase& c = GetParam();
  World w;
  w.s().starX[c.star] = c.x;
  w.s().starY[c.star] = c.y;
  w.Paint(9);
  w.Passes(1);
  const int ax = static_cast<int>(std::nearbyint(c.x));
  const int ay = static_cast<int>(std::nearbyint(c.y));
  // Pixel (30, 20) of either test sprite has its second colour.
  const int probe = w.Px(ax + 30, ay + 20);
  switch (c.seen) {
    case Seen::kSprite:
      EXPECT_EQ(probe, c.star == 1 ? 41 : 51);
      // The anchor gets the ring of a near star over the sprite's corner, and
      // no star pixel.
      EXPECT_EQ(w.Px(ax, ay), c.star == 1 ? 41 : 51);
      EXPECT_EQ(w.Px(ax + 1, ay), kRing);
      break;
    case Seen::kCleared:
      EXPECT_EQ(probe, 0);
      break;
    case Seen::kUntouched:
      EXPECT_EQ(probe, 9);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Zones, WorldSprite,
    ::testing::Values(SpriteCase{"LibiInside", 1, 100, 100, Seen::kSprite},
                      SpriteCase{"LibiLeftZoneEdge", 1, 2.5f, 100, Seen::kSprite},
                      SpriteCase{"LibiLeftBand", 1, 2, 100, Seen::kCleared},
                      SpriteCase{"LibiRightZoneEdge", 1, 257.9f, 100, Seen::kSprite},
                      SpriteCase{"LibiPutThenCleared", 1, 258, 100, Seen::kCleared},
                      SpriteCase{"LibiPutThenClearedRounded", 1, 258.5f, 100, Seen::kCleared},
                      SpriteCase{"LibiBoxOnly", 1, 259, 100, Seen::kCleared},
                      SpriteCase{"LibiRightBandEnd", 1, 260, 100, Seen::kCleared},
                      SpriteCase{"LibiPastRightBand", 1, 260.5f, 100, Seen::kUntouched},
                      SpriteCase{"LibiBottomPutThenCleared", 1, 100, 149.5f, Seen::kCleared},
                      SpriteCase{"LibiBottomBandEnd", 1, 100, 151, Seen::kCleared},
                      SpriteCase{"LibiPastBottomBand", 1, 100, 151.5f, Seen::kUntouched},
                      SpriteCase{"BiscInside", 2, 239.5f, 100, Seen::kSprite},
                      SpriteCase{"BiscPutThenCleared", 2, 240.5f, 100, Seen::kCleared},
                      SpriteCase{"BiscBoxOnly", 2, 241, 100, Seen::kCleared},
                      SpriteCase{"BiscPastRightBand", 2, 242.5f, 100, Seen::kUntouched},
                      SpriteCase{"BiscBottomPutThenCleared", 2, 100, 155.5f, Seen::kCleared},
                      SpriteCase{"BiscPastBottomBand", 2, 100, 157.5f, Seen::kUntouched}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Starfield, EraseBoxOffTheScreenChangesNothing) {
  World w;
  w.s().starX[1] = 1;  // in the left band, but far above the screen
  w.s().starY[1] = -300;
  w.Paint(9);
  w.Passes(1);
  for (int x = 0; x < 160; ++x)
    for (int y = 0; y < 100; ++y) ASSERT_EQ(w.Px(x, y), 9) << x << "," << y;
}

TEST(Starfield, StarsAreDrawnInFrontOfSpritesAndElementZeroNeverMoves) {
  World w;
  w.s().starX[1] = 100;
  w.s().starY[1] = 100;
  w.s().starX[kFar] = 110;
  w.s().starY[kFar] = 110;
  w.Press(keys::kUp);
  w.Passes(3);
  EXPECT_EQ(w.Px(110, 110), kStar);
  EXPECT_EQ(w.Px(111, 110), 40);  // the sprite around it
  EXPECT_EQ(w.s().starX[0], 0);
  EXPECT_EQ(w.s().starY[0], 0);
}

// Where the machine can, stars are moved four at a time: that path moves and
// draws as the one-at-a-time routine does, to every bit, near stars and far,
// runs of every length modulo four: both zeros, the star window's edges, a
// star rounded onto the row below the screen, the field's edges, and scrolls
// taken in single and in double arithmetic; and a still engine (throttle 0),
// under which a star rounded onto the row below, or onto the first row or
// column, stays there pass after pass.
TEST(Starfield, FourAtATimeMovesAndDrawsAsOneAtATime) {
  const float places[] = {0,      -0.0f,    0.2f,  0.5f, 1,     150.25f, 199.4f, 199.6f, 200,
                          299.4f, 299.6f,   300,   310,  -1,    -399.9f, 399.9f, 400,    -400,
                          57.5f,  123.375f, 19.5f, 250,  88.8f, 199.5f,  0.4f,   299.5f, 199.9f};
  for (float throttle : {2.0f, 3.0f, 1.0f, 0.0f}) {
    for (bool near : {true, false}) {
      for (int last = kMaxStars - 3; last <= kMaxStars; ++last) {
        World four, one;
        for (World* w : {&four, &one}) {
          GameState& s = w->s();
          for (std::size_t i = 0; i < kScreenBytes; ++i)
            w->game.services().screen().pixels[i] = static_cast<std::uint8_t>(1 + i % 197);
          for (int i = 3; i <= kMaxStars; ++i) {
            s.starX[i] = places[i % std::size(places)];
            s.starY[i] = places[(i * 5 / 2) % std::size(places)];
          }
        }
        auto pass = [&](World& w) {
          return starfield::Pass{w.s(), w.game.services(),
                                 motion::ThrustScroll(throttle, 0.05f, 0.3f, 0.01f, 0.1f, 1),
                                 w.s().fieldHalfSize};
        };
        const starfield::Pass fours = pass(four), ones = pass(one);
        if (near) {
          starfield::UpdateStars<true>(
              fours, starfield::UpdateStarsFourAtATime<true>(fours, 3, last), last);
          starfield::UpdateStars<true>(ones, 3, last);
        } else {
          starfield::UpdateStars<false>(
              fours, starfield::UpdateStarsFourAtATime<false>(fours, 3, last), last);
          starfield::UpdateStars<false>(ones, 3, last);
        }
        for (int i = 1; i <= kMaxStars; ++i) {
          ASSERT_EQ(std::bit_cast<std::uint32_t>(four.s().starX[i]),
                    std::bit_cast<std::uint32_t>(one.s().starX[i]))
              << "star " << i << " of 3.." << last << ", near " << near << ", throttle "
              << throttle;
          ASSERT_EQ(std::bit_cast<std::uint32_t>(four.s().starY[i]),
                    std::bit_cast<std::uint32_t>(one.s().starY[i]))
              << "star " << i << " of 3.." << last << ", near " << near << ", throttle "
              << throttle;
        }
        EXPECT_EQ(four.game.screen().pixels, one.game.screen().pixels)
            << "3.." << last << ", near " << near << ", throttle " << throttle;
        // Nothing written past the last row (the byte after it is the mode's).
        std::uint8_t after = 0;
        std::memcpy(&after, &four.game.screen().graphicsMode, 1);
        EXPECT_EQ(after, 1);
        if (throttle == 0) {
          for (int i = 3; i <= kMaxStars; ++i) {
            ASSERT_EQ(four.s().starX[i], places[i % std::size(places)]) << "star " << i;
            ASSERT_EQ(four.s().starY[i], places[(i * 5 / 2) % std::size(places)]) << "star " << i;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace veltribo::testing
