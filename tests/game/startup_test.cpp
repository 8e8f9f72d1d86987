#include <gtest/gtest.h>

#include <cmath>

#include "support/fake_host.h"

namespace veltribo {
namespace {

using testing::StartedGame;

TEST(StartUp, GivesEveryFieldItsStartingValue) {
  StartedGame g;
  const GameState& s = g.s();
  EXPECT_EQ(s.starCount, 200);
  EXPECT_EQ(s.fieldHalfSize, 400);
  EXPECT_EQ(s.shipHeading, 1);
  EXPECT_EQ(s.shipX, 160);
  EXPECT_EQ(s.shipY, 100);
  EXPECT_EQ(s.energy, 100);
  EXPECT_EQ(s.puffSlots, 6);
  EXPECT_EQ(s.puffCount, 6);
  EXPECT_EQ(s.foeHeading, 1);
  EXPECT_EQ(s.foeX, 100);
  EXPECT_EQ(s.foeY, 50);
  EXPECT_EQ(s.throttle, 0);
  EXPECT_EQ(s.lastKey, "");
  for (float v : {s.thrustNorth, s.thrustEast, s.thrustSouth, s.thrustWest, s.foeThrustNorth,
                  s.foeThrustEast, s.foeThrustSouth, s.foeThrustWest, s.shotCount, s.shotCursor,
                  s.foeClock, s.foeMode, s.foeTurnClock, s.sfxSelect})
    EXPECT_EQ(v, 0);
  for (int i = 0; i <= 6; ++i) {
    const bool lit = i >= 1 && i <= 3;
    EXPECT_EQ(s.puffAge[i], lit ? 32.0f * i : 0) << i;
    EXPECT_EQ(s.puffX[i], lit ? 168 : 0) << i;
    EXPECT_EQ(s.puffY[i], lit ? 108 : 0) << i;
    EXPECT_EQ(s.puffHeading[i], lit ? 1 : 0) << i;
  }
  EXPECT_EQ(s.oplChannelRegs[0], "&hB0&h20&h23&h40&h43&h60&h63&h80&h83&hA0&HBD&HC0&HE0&HE3&hB0");
  EXPECT_EQ(s.oplChannelRegs[8], "&hB8&h32&h35&h52&h55&h72&h75&h92&h95&hA8&HBD&HC8&HF2&HF5&hB8");
  for (const auto& row : s.oplChannelRegs) EXPECT_EQ(row.size(), 60u);
  EXPECT_EQ(g.game.services().foregroundColour(), 7);
  EXPECT_TRUE(g.game.screen().graphicsMode);
}

TEST(StartUp, ScattersWholeNumberStarsFromTheSeed) {
  StartedGame a(7), b(7), c(8);
  EXPECT_EQ(a.s().starX[0], 0);
  EXPECT_EQ(a.s().starY[0], 0);
  float lo = 0, hi = 0;
  for (int i = 1; i <= 200; ++i) {
    for (float v : {a.s().starX[i], a.s().starY[i]}) {
      EXPECT_EQ(v, std::floor(v));
      lo = std::min(lo, v), hi = std::max(hi, v);
    }
  }
  EXPECT_GE(lo, -400);
  EXPECT_LE(hi, 399);
  EXPECT_LT(lo, -350);  // the stars cover the world, not a corner of it
  EXPECT_GT(hi, 350);
  EXPECT_EQ(a.s().starX, b.s().starX);
  EXPECT_EQ(a.s().starY, b.s().starY);
  EXPECT_NE(a.s().starX, c.s().starX);
}

TEST(StartUp, SeedsFromTheTimeOfDayByDefault) {
  testing::FakeHost h1, h2;
  testing::AddTestImages(h1);
  testing::AddTestImages(h2);
  h2.seconds = h1.seconds;
  Game g1(h1), g2(h2);
  g1.StartUp();
  g2.StartUp();
  EXPECT_EQ(g1.seedUsed(), static_cast<float>(h1.seconds));
  EXPECT_EQ(g1.state.starX, g2.state.starX);
}

TEST(StartUp, CutsFramesFromTheStripsAndClearsTheScreen) {
  StartedGame g;
  for (int k = 1; k <= 14; ++k) {
    auto slot = FrameSlot(g.s().shipFrames, k);
    EXPECT_EQ(ReadWord(slot, 0), 128);
    EXPECT_EQ(ReadWord(slot, 2), 16);
    EXPECT_EQ(slot[4 + 0], 100 + k);       // top-left edge pixel of frame k
    EXPECT_EQ(slot[4 + 17], k);            // an inner pixel
    EXPECT_EQ(FrameSlot(g.s().foeFrames, k)[4 + 17], 20 + k);
  }
  for (auto p : FrameSlot(g.s().shipFrames, 0)) EXPECT_EQ(p, 0);
  for (auto p : g.game.screen().pixels) ASSERT_EQ(p, 0);
  EXPECT_EQ(ReadWord(g.s().libiSprite, 0), 61 * 8);
  EXPECT_EQ(ReadWord(g.s().biscSprite, 2), 44);
}

TEST(StartUp, ANarrowStripTakesTheRestOfItsFramesFromTheScreen) {
  testing::FakeHost host;
  testing::AddTestImages(host);
  // The opponent strip covers only frames 1..2; frames 3..14 come from what the
  // ship strip left on the screen.
  host.SetFile("dglf.ani", testing::MakeImageFile(testing::MakeBlock(32, 16, [](int, int) { return 77; })));
  Game g(host);
  g.StartUp();
  EXPECT_EQ(FrameSlot(g.state.foeFrames, 2)[4 + 17], 77);
  EXPECT_EQ(FrameSlot(g.state.foeFrames, 3)[4 + 17], 3);
}

}  // namespace
}  // namespace veltribo
