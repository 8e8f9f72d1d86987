#include "soak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "support/fake_host.h"
#include "support/invariants.h"

namespace veltribo::soak {
namespace {

TEST(Soak, TwoHundredThousandRandomPassesHoldEveryInvariant) {
  const auto r = RunSoak(VELTRIBO_DATA_DIR, 200'000, 2024);
  ASSERT_EQ(r.failure, "");
  EXPECT_EQ(r.passes, 200'000u);
  // The keys reached what the invariants are about: the shot ring wrapped,
  // the ship turned through the headings, the keyboard buffer overflowed and
  // the stars wrapped onto the edge of the world.
  EXPECT_GT(r.shots, 300u);
  EXPECT_GT(r.turns, 1000u);
  EXPECT_GT(r.keysDropped, 0u);
  EXPECT_EQ(r.maxStar, testing::kWorldEdge);
  EXPECT_GT(r.maxShot, 390);
  EXPECT_GT(r.maxFoe, 390);
}

TEST(Soak, ABrokenStateIsReportedByName) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* expected;  // the start of the report
    std::function<void(GameState&)> breakIt;
  };
  const Case cases[] = {
      {"shipHeading = 9", [](GameState& s) { s.shipHeading = 9; }},
      {"foeHeading is not a whole number", [](GameState& s) { s.foeHeading = 2.5f; }},
      {"thrustEast = 0.50", [](GameState& s) { s.thrustEast = std::nextafter(0.5f, 1.0f); }},
      {"foeThrustSouth = nan", [nan](GameState& s) { s.foeThrustSouth = nan; }},
      {"foeClock = 801", [](GameState& s) { s.foeClock = 801; }},
      {"foeMode does not follow foeClock", [](GameState& s) { s.foeMode = 4; }},
      {"shotCount = 101", [](GameState& s) { s.shotCount = 101; }},
      {"shotCursor = 1, outside [0, 0]", [](GameState& s) { s.shotCursor = 1; }},
      {"energy outside (0, 100]", [](GameState& s) { s.energy = 0; }},
      {"energy outside (0, 100]", [](GameState& s) { s.energy = 100.00001f; }},
      {"starY[200] = 400.01", [](GameState& s) { s.starY[200] = 400.01f; }},
      {"foeX = -402.5", [](GameState& s) { s.foeX = -402.5f; }},
      {"puffX[3] = nan", [nan](GameState& s) { s.puffX[3] = nan; }},
      {"shotX[7] = inf",
       [inf](GameState& s) {
         s.shotCount = s.shotCursor = 10;
         for (int i = 1; i <= 10; ++i) s.shotHeading[i] = 3;
         s.shotX[7] = inf;
       }},
      {"an unused shot slot moved", [](GameState& s) { s.shotY[50] = 1; }},
      {"an element 0 was written", [](GameState& s) { s.starX[0] = 1; }},
      {"libiSprite changed after start-up", [](GameState& s) { s.libiSprite[3000] ^= 1; }},
      {"foeFrames changed after start-up", [](GameState& s) { s.foeFrames[260 * 14 + 7] ^= 1; }},
      {"sfxLines[15] is not the file's item",
       [](GameState& s) {
         s.sfxSelect = 14;
         for (int i = 14; i <= 25; ++i) s.sfxLines[i] = "line " + std::to_string(i - 14);
         s.sfxLines[15] = "&hFF";
       }},
  };
  for (const auto& c : cases) {
    testing::StartedGame g;
    g.Passes(3);
    testing::Fixed fixed;
    fixed.startState = g.s();
    for (int i = 0; i < 12; ++i) fixed.sfxItems.push_back("line " + std::to_string(i));
    ASSERT_EQ(testing::CheckInvariants(g.s(), fixed), "");
    c.breakIt(g.s());
    const std::string report = testing::CheckInvariants(g.s(), fixed);
    EXPECT_EQ(report.substr(0, std::string(c.expected).size()), c.expected) << report;
  }
}

}  // namespace
}  // namespace veltribo::soak
