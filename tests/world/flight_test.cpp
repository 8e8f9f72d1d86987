#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "formats/key_script.h"
#include "frontends/run/trace.h"
#include "world_fixture.h"

namespace veltribo::testing {
namespace {

constexpr int kFlightPasses = 5000;

KeyScript FlightScript() {
  const std::string path = std::string(VELTRIBO_SOURCE_DIR) + "/tests/data/flight.keys";
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = ParseKeyScript(text.str(), path);
  if (!parsed) ADD_FAILURE() << parsed.message();
  return parsed ? *parsed : KeyScript{};
}

bool Whole(float v, float lo, float hi) { return v == std::floor(v) && v >= lo && v <= hi; }

// The ranges every field keeps in play, checked after a pass.
void ExpectInRange(const GameState& s, int pass) {
  SCOPED_TRACE(::testing::Message() << "pass " << pass);
  ASSERT_TRUE(Whole(s.shipHeading, 1, 8)) << s.shipHeading;
  ASSERT_TRUE(Whole(s.foeHeading, 1, 8)) << s.foeHeading;
  for (float c : {s.thrustNorth, s.thrustEast, s.thrustSouth, s.thrustWest, s.foeThrustNorth,
                  s.foeThrustEast, s.foeThrustSouth, s.foeThrustWest}) {
    ASSERT_GE(c, 0);
    ASSERT_LE(c, 0.5f);
  }
  ASSERT_TRUE(Whole(s.foeClock, 1, 800)) << s.foeClock;
  ASSERT_EQ(s.foeMode, std::ceil(s.foeClock / 200));
  ASSERT_TRUE(Whole(s.foeTurnClock, 0, 10)) << s.foeTurnClock;
  ASSERT_GT(s.energy, 0);
  ASSERT_LE(s.energy, 100);
  ASSERT_EQ(s.throttle, 2);
  ASSERT_EQ(s.starX[0], 0);
  ASSERT_EQ(s.starY[0], 0);
  for (int i = 1; i <= kMaxStars; ++i) {
    ASSERT_LE(std::abs(s.starX[i]), 400) << "star " << i;
    ASSERT_LE(std::abs(s.starY[i]), 400) << "star " << i;
  }
  // The opponent's own motion comes after its wrap: at most 2 beyond the edge.
  ASSERT_LE(std::abs(s.foeX), 402);
  ASSERT_LE(std::abs(s.foeY), 402);
  for (int i = 1; i <= kMaxPuffs; ++i) {
    ASSERT_TRUE(Whole(s.puffAge[i], 0, 200)) << "puff " << i;
    // Far enough inside this, the puff colour never drops below 1.
    ASSERT_LT(std::hypot(s.puffX[i] - s.shipX, s.puffY[i] - s.shipY), 880) << "puff " << i;
  }
}

struct Flight {
  StartedGame g;
  KeyScriptPlayer player;
  explicit Flight(const KeyScript& script) : g(script.seed.value_or(7)), player(script.keys) {}
  void Pass(int pass) {
    player.KeysFor(static_cast<std::uint64_t>(pass), [&](const std::string& k) { g.Press(k); });
    g.game.RunPass();
  }
};

TEST(Flight, FiveThousandPassesStayInRangeAndRepeatExactly) {
  const KeyScript script = FlightScript();
  ASSERT_TRUE(script.seed.has_value());
  Flight a(script), b(script);
  std::set<float> headings;
  int starWraps = 0;
  for (int pass = 1; pass <= kFlightPasses; ++pass) {
    const float x5 = a.g.s().starX[5];
    a.Pass(pass);
    b.Pass(pass);
    ExpectInRange(a.g.s(), pass);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(TraceLine(pass, a.g.s()), TraceLine(pass, b.g.s())) << "pass " << pass;
    headings.insert(a.g.s().shipHeading);
    if (std::abs(a.g.s().starX[5] - x5) > 100) ++starWraps;
  }
  EXPECT_EQ(a.g.game.screen().pixels, b.g.game.screen().pixels);
  // The script is meant to exercise the whole world: every heading, and the wrap.
  EXPECT_EQ(headings.size(), 8u);
  EXPECT_GE(starWraps, 2);
}

}  // namespace
}  // namespace veltribo::testing
