#include "game/world/shots.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game/motion.h"
#include "support/fake_host.h"

namespace veltribo {
namespace {

using testing::StartedGame;

// A well-formed sound file: twelve CR LF lines.
std::string SfxFile(int lines = 12) {
  std::string text;
  for (int i = 0; i < lines; ++i)
    text += "&h0B&h21&h31&h0D&h00&hF3&hF4&h24&h25&hAE&h00&h0C&h00&h00&h2B\r\n";
  return text;
}

float Sum(float a, double b) { return static_cast<float>(double(a) + b); }
constexpr double kStep = 0.1f;

struct ShotGame : StartedGame {
  ShotGame() { host.SetText("Various.sfx", SfxFile()); }
  // Fires from a full gauge through the main loop.
  void Fire() {
    s().energy = 100;
    Press(keys::kDown);
    Passes(1);
  }
  // Puts one shot into slot 1, the only slot in use.
  void OneShot(float x, float y, float heading) {
    s().shotCount = 1;
    s().shotCursor = 1;
    s().shotX[1] = x;
    s().shotY[1] = y;
    s().shotHeading[1] = heading;
  }
};

// The 17 pixels of a shot around (cx, cy): centre, radius 1, radius 2.
std::vector<std::pair<int, int>> Ring(int r) {
  if (r == 0) return {{0, 0}};
  if (r == 1) return {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  return {{-2, 0}, {2, 0}, {0, -2},  {0, 2},  {-2, -1}, {2, -1},
          {-2, 1}, {2, 1}, {-1, -2}, {1, -2}, {-1, 2},  {1, 2}};
}

TEST(FireShot, FiresOnlyAboveFiveEnergy) {
  const struct {
    float energy;
    bool fires;
  } cases[] = {{5.0f, false}, {5.5f, true}, {std::nextafter(5.0f, 6.0f), true}};
  for (const auto& c : cases) {
    ShotGame g;
    const int opens = g.host.opens;
    g.s().energy = c.energy;
    g.Press(keys::kDown);
    g.Passes(1);
    EXPECT_EQ(g.s().shotCursor, c.fires ? 1 : 0) << c.energy;
    EXPECT_EQ(g.s().shotCount, c.fires ? 1 : 0) << c.energy;
    EXPECT_EQ(g.host.opens - opens, c.fires ? 1 : 0) << c.energy;
  }
}

TEST(FireShot, PaysFiveEnergy) {
  ShotGame g;
  g.s().energy = 5.5f;
  g.s().shotCursor = 1;
  g.game.FireShot();
  EXPECT_EQ(g.s().energy, 0.5f);
  EXPECT_EQ(g.s().sfxSelect, 14);
}

TEST(FireShot, FirstShotWipesTheCornerAndIsDrawnOneStepOn) {
  ShotGame g;
  Services& sv = g.game.services();
  sv.FillBox(0, 0, 4, 4, 99);
  sv.FillBox(160, 100, 175, 115, 99);
  g.s().shotCursor = 1;
  g.game.FireShot();
  EXPECT_EQ(g.s().shotCount, 1);
  EXPECT_EQ(g.s().shotX[1], 168);
  EXPECT_EQ(g.s().shotY[1], 108);
  // Slot 1 still stood at (0, 0): its erase pattern, clipped, is painted there.
  for (int y = 0; y <= 4; ++y)
    for (int x = 0; x <= 4; ++x) {
      const bool wiped =
          (x == 0 && y <= 2) || (y == 0 && x <= 2) || (x == 2 && y == 1) || (x == 1 && y == 2);
      EXPECT_EQ(g.game.screen().At(x, y), wiped ? 0 : 99) << x << "," << y;
    }
  EXPECT_EQ(g.game.screen().At(168, 108), 99) << "placing does not draw";

  g.game.UpdateShots();
  EXPECT_EQ(g.s().shotX[1], 168);
  EXPECT_EQ(g.s().shotY[1], Sum(108, -kStep));
  const int colours[] = {30, 53, 54};
  for (int r = 0; r <= 2; ++r)
    for (auto [dx, dy] : Ring(r)) EXPECT_EQ(g.game.screen().At(168 + dx, 108 + dy), colours[r]);
  EXPECT_EQ(g.game.screen().At(167, 107), 99);
}

TEST(FireShot, RingReusesTheOldestSlot) {
  ShotGame g;
  for (int n = 1; n <= 100; ++n) g.Fire();
  EXPECT_EQ(g.s().shotCount, 100);
  EXPECT_EQ(g.s().shotCursor, 100);
  const float newest = Sum(108, -kStep);
  for (int slot : {1, 2}) {
    g.Fire();
    EXPECT_EQ(g.s().shotCount, 100);
    EXPECT_EQ(g.s().shotCursor, slot);
    EXPECT_EQ(g.s().shotY[slot], newest) << "shot " << 100 + slot;
    EXPECT_LT(g.s().shotY[slot + 1], newest) << "the older shot stays";
  }
}

TEST(FireShot, FaultInTheSoundLeavesTheShotsAlone) {
  for (const std::string& file : {std::string(), SfxFile(11)}) {
    ShotGame g;
    if (file.empty())
      g.host.files.erase("Various.sfx");
    else
      g.host.SetText("Various.sfx", file);
    g.s().shotCursor = 1;
    EXPECT_THROW(g.game.FireShot(), FatalError);
    EXPECT_EQ(g.s().energy, 100);
    EXPECT_EQ(g.s().shotCount, 0);
    EXPECT_EQ(g.s().shotX[1], 0);
  }
}

TEST(UpdateShots, CreepsByHeadingWithTheEngineOff) {
  // Thrust without throttle scrolls nothing.
  const struct {
    float heading;
    int dx, dy;
  } cases[] = {{1, 0, -1}, {2, 1, -1}, {3, 1, 0},   {4, 1, 1}, {5, 0, 1},
               {6, -1, 1}, {7, -1, 0}, {8, -1, -1}, {0, 0, 0}, {9, 0, 0}};
  for (const auto& c : cases) {
    ShotGame g;
    g.s().thrustNorth = g.s().thrustEast = g.s().thrustSouth = g.s().thrustWest = 0.3f;
    g.OneShot(10, 20, c.heading);
    g.game.UpdateShots();
    EXPECT_EQ(g.s().shotX[1], Sum(10, c.dx * kStep)) << c.heading;
    EXPECT_EQ(g.s().shotY[1], Sum(20, c.dy * kStep)) << c.heading;
  }
}

TEST(UpdateShots, ScrollsWithTwiceTheThrottledThrust) {
  ShotGame g;
  g.s().throttle = 2;
  g.s().thrustNorth = 0.25f;
  g.s().thrustEast = 0.125f;
  g.s().thrustSouth = 0.0625f;
  g.s().thrustWest = 0.5f;
  g.OneShot(10, 20, 0);
  g.game.UpdateShots();
  EXPECT_EQ(g.s().shotX[1], 10 - 0.5f + 2);
  EXPECT_EQ(g.s().shotY[1], 20 + 1 - 0.25f);
}

TEST(UpdateShots, UsesTheThrustThePreviousPassLeft) {
  ShotGame g;
  g.s().throttle = 2;
  g.s().thrustNorth = 0.25f;  // the pass raises it to 0.256 after the shots moved
  g.OneShot(10, 20, 3);
  g.Passes(1);
  EXPECT_GT(g.s().thrustNorth, 0.25f);
  EXPECT_EQ(g.s().shotY[1], 21);
  EXPECT_EQ(g.s().shotX[1], Sum(10, kStep));
}

TEST(UpdateShots, WrapsOnlyStrictlyBeyondAnEdge) {
  const struct {
    float x, y, heading, wantX, wantY;
  } cases[] = {
      {400, 0, 0, 400, 0},    {-400, 0, 0, -400, 0}, {0, 400, 0, 0, 400},
      {0, -400, 0, 0, -400},  {400, 0, 3, -400, 0},  {-400, 0, 7, 400, 0},
      {0, 400, 5, 0, -400},   {0, -400, 1, 0, 400},  {400, 400, 4, -400, -400},
      {399.9f, 0, 3, 400, 0},
  };
  for (const auto& c : cases) {
    ShotGame g;
    g.OneShot(c.x, c.y, c.heading);
    g.game.UpdateShots();
    EXPECT_EQ(g.s().shotX[1], c.wantX) << c.x << "," << c.y << " heading " << c.heading;
    EXPECT_EQ(g.s().shotY[1], c.wantY) << c.x << "," << c.y << " heading " << c.heading;
  }
}

TEST(UpdateShots, ErasesAndRedrawsEverySlotInUse) {
  ShotGame g;
  g.game.services().FillBox(0, 0, 319, 199, 99);
  g.s().throttle = 2;
  g.s().thrustWest = 0.5f;  // carries every shot 2 pixels right
  g.s().shotCount = 3;
  g.s().shotCursor = 3;
  const int xs[] = {0, 50, 100, 150, 250};
  for (int i = 1; i <= 4; ++i) {
    g.s().shotX[i] = static_cast<float>(xs[i]);
    g.s().shotY[i] = 60;
    g.s().shotHeading[i] = 3;
  }
  g.game.UpdateShots();
  const Screen& screen = g.game.screen();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(screen.At(xs[i] - 2, 60), 0) << "old left edge erased, slot " << i;
    EXPECT_EQ(screen.At(xs[i] - 1, 61), 99) << "only the shot's own pixels, slot " << i;
    EXPECT_EQ(screen.At(xs[i] + 2, 60), 30) << "redrawn where it went, slot " << i;
    EXPECT_EQ(g.s().shotX[i], Sum(static_cast<float>(xs[i] + 2), kStep)) << i;
  }
  EXPECT_EQ(g.s().shotX[4], 250) << "a slot beyond the count is not touched";
  EXPECT_EQ(screen.At(248, 60), 99);
}

// Where the machine can, shots are moved four at a time: that path moves and
// draws as the one-at-a-time routine does, to every bit, on rings of every
// length modulo four. Every heading a ring can hold (the eight, none, and
// values that point nowhere), both zeros, the field's and the screen's edges,
// and scrolls taken in single and in double arithmetic.
TEST(UpdateShots, FourAtATimeMovesAndDrawsAsOneAtATime) {
  const float nan = std::nanf("");
  const float headings[] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 9, 1.5f, -1, nan, -0.0f, 8.0001f};
  const float places[] = {0,      -0.0f, 1,      2,      -2,  -3,   160.4f,   318,     319.5f, 321,
                          322.5f, 197,   199.6f, 201.5f, 400, -400, -400.05f, 399.95f, 57.5f,  100};
  for (float throttle : {2.0f, 3.0f, 0.0f}) {
    for (int last = kShotSlots - 3; last <= kShotSlots; ++last) {
      ShotGame four, one;
      for (ShotGame* game : {&four, &one}) {
        GameState& s = game->s();
        for (std::size_t i = 0; i < kScreenBytes; ++i)
          game->game.services().screen().pixels[i] = static_cast<std::uint8_t>(1 + i % 199);
        for (int i = 1; i <= kShotSlots; ++i) {
          s.shotX[i] = places[i % std::size(places)];
          s.shotY[i] = places[(i * 7 / 3) % std::size(places)];
          s.shotHeading[i] = headings[i % std::size(headings)];
        }
      }
      const motion::Scroll scroll = motion::ThrustScroll(throttle, 0.3f, 0.1f, 0, 0.7f, 2);
      Services& fours = four.game.services();
      shots::MoveShots(four.s(), fours, scroll,
                       shots::MoveShotsFourAtATime(four.s(), fours, scroll, 1, last), last);
      shots::MoveShots(one.s(), one.game.services(), scroll, 1, last);
      for (int i = 1; i <= kShotSlots; ++i) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(four.s().shotX[i]),
                  std::bit_cast<std::uint32_t>(one.s().shotX[i]))
            << "slot " << i << " of 1.." << last << ", throttle " << throttle;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(four.s().shotY[i]),
                  std::bit_cast<std::uint32_t>(one.s().shotY[i]))
            << "slot " << i << " of 1.." << last << ", throttle " << throttle;
      }
      EXPECT_EQ(four.game.screen().pixels, one.game.screen().pixels)
          << "1.." << last << ", throttle " << throttle;
    }
  }
}

}  // namespace
}  // namespace veltribo
