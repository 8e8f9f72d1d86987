#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "formats/key_script.h"
#include "frontends/trace/trace.h"
#include "support/invariants.h"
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

// The shared invariants, and what this flight adds: the engine is on from
// the first pass, and the puffs stay near enough for their colour never to
// drop below 1.
void ExpectInRange(const GameState& s, const Fixed& fixed, int pass) {
  SCOPED_TRACE(::testing::Message() << "pass " << pass);
  ASSERT_EQ(CheckInvariants(s, fixed), "");
  ASSERT_EQ(s.throttle, 2);
  for (int i = 1; i <= kMaxPuffs; ++i)
    ASSERT_LT(std::hypot(s.puffX[i] - s.shipX, s.puffY[i] - s.shipY), 880) << "puff " << i;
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
  const Fixed fixed{a.g.s(), {}};  // no shot is fired, so no sound line is read
  std::set<float> headings;
  int starWraps = 0;
  for (int pass = 1; pass <= kFlightPasses; ++pass) {
    const float x5 = a.g.s().starX[5];
    a.Pass(pass);
    b.Pass(pass);
    ExpectInRange(a.g.s(), fixed, pass);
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
