#include <gtest/gtest.h>

#include "support/fake_host.h"

namespace veltribo {
namespace {

using testing::StartedGame;

TEST(MainLoop, HoldingNorthReachesTheSteadyThrust) {
  StartedGame g;
  g.Press(keys::kUp);
  g.Passes(1);
  EXPECT_EQ(g.s().throttle, 2);
  EXPECT_EQ(g.s().thrustNorth, 0.006f);
  g.Passes(1);
  EXPECT_EQ(g.s().thrustNorth, 0.012f);
  g.Passes(81);
  EXPECT_LT(g.s().thrustNorth, 0.498f);  // pass 83 is still growing
  g.Passes(1);
  EXPECT_EQ(g.s().thrustNorth, 0.49799999594688416f);
  g.Passes(10);
  EXPECT_EQ(g.s().thrustNorth, 0.49799999594688416f);
  EXPECT_EQ(g.s().thrustEast + g.s().thrustSouth + g.s().thrustWest, 0);
}

TEST(MainLoop, AComponentOutsideTheHeadingDiesIn249Passes) {
  StartedGame g;
  g.Passes(84);
  g.Press(keys::kRight);
  g.Press(keys::kRight);  // heading 3: east only
  g.Passes(2);
  // The first of the two passes still turned to heading 2, which feeds north.
  EXPECT_EQ(g.s().shipHeading, 3);
  int passes = 1;
  while (g.s().thrustNorth > 0) g.Passes(1), ++passes;
  EXPECT_EQ(passes, 249);
}

TEST(MainLoop, TurnsWrapAndActInTheSamePass) {
  StartedGame g;
  g.Press(keys::kLeft);
  g.Passes(1);
  EXPECT_EQ(g.s().shipHeading, 8);
  EXPECT_EQ(g.s().thrustNorth, 0.006f);
  EXPECT_EQ(g.s().thrustWest, 0.006f);
  g.Press(keys::kRight);
  g.Passes(1);
  EXPECT_EQ(g.s().shipHeading, 1);
  for (int i = 0; i < 8; ++i) g.Press(keys::kRight);
  std::vector<float> headings;
  for (int i = 0; i < 8; ++i) g.Passes(1), headings.push_back(g.s().shipHeading);
  EXPECT_EQ(headings, (std::vector<float>{2, 3, 4, 5, 6, 7, 8, 1}));
}

TEST(MainLoop, OneKeyPerPassAndUnknownKeysAreConsumed) {
  StartedGame g;
  for (const char* k : {"a", " ", "\r"}) g.Press(k);
  g.Press(std::string{'\0', 'G'});  // Home: an extended key the game ignores
  g.Press(keys::kUp);
  g.Passes(4);
  EXPECT_EQ(g.s().throttle, 0);
  EXPECT_EQ(g.s().lastKey, std::string({'\0', 'G'}));
  g.Passes(1);
  EXPECT_EQ(g.s().throttle, 2);
  g.Passes(1);
  EXPECT_EQ(g.s().lastKey, "");
  g.Press(keys::kUp);
  const float before = g.s().thrustNorth;
  g.Passes(1);
  EXPECT_EQ(g.s().throttle, 2);
  EXPECT_GT(g.s().thrustNorth, before);
}

TEST(MainLoop, EscEndsThePassBeforeTheThrustUpdate) {
  StartedGame g;
  g.Passes(3);
  const GameState before = g.s();
  g.Press(keys::kEsc);
  EXPECT_THROW(g.game.RunPass(), ProgramEnd);
  EXPECT_EQ(g.s().thrustNorth, before.thrustNorth);
  EXPECT_EQ(g.s().foeClock, before.foeClock);
  EXPECT_FALSE(g.game.screen().graphicsMode);
}

TEST(MainLoop, CapsAllComponentsBeforeDecayingAny) {
  StartedGame g;
  g.s().thrustEast = 0.7f;
  g.s().thrustWest = 0.001f;
  g.s().thrustSouth = 0.5f;
  g.Passes(1);
  EXPECT_EQ(g.s().thrustEast, static_cast<float>(0.5 + double(-0.002f)));
  EXPECT_EQ(g.s().thrustWest, 0);
  EXPECT_EQ(g.s().thrustSouth, static_cast<float>(0.5 + double(-0.002f)));
  EXPECT_EQ(g.s().thrustNorth, 0.006f);
}

TEST(MainLoop, FiresOnlyAboveFiveEnergy) {
  StartedGame g;
  g.host.SetText("Various.sfx", std::string(12 * 62, ' '));
  for (float energy : {5.0f, 4.0f}) {
    g.s().energy = energy;
    g.Press(keys::kDown);
    g.Passes(1);
    EXPECT_EQ(g.s().shotCursor, 0) << energy;
  }
}

}  // namespace
}  // namespace veltribo
