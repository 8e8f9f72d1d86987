#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"
#include "frontends/trace/trace.h"
#include "support/invariants.h"

namespace veltribo::testing {
namespace {

class HeadlessFlight : public BinaryTest {};

// The committed flight run by the real binary: every traced pass keeps the
// invariants, and the same script gives the same trace twice.
TEST_F(HeadlessFlight, FiveThousandPassesKeepTheInvariantsAndTraceTheSameTwice) {
  const std::string keys = VELTRIBO_SOURCE_DIR "/tests/data/flight.keys";
  for (const char* trace : {"a.jsonl", "b.jsonl"}) {
    const auto r =
        Run("--headless --frames 5000 --keys '" + keys + "' --trace " + trace + " --data data");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
  }
  const auto lines = Lines("a.jsonl");
  ASSERT_EQ(lines.size(), 5001u);  // start-up, then every pass
  EXPECT_TRUE(ReadText("a.jsonl") == ReadText("b.jsonl"));

  // Read back from the trace (all of it: the state traces as the same line),
  // every pass's state keeps the shared invariants against the state start-up
  // traced.
  const Fixed fixed{StateFromTrace(lines[0]), {}};  // no shot is fired, so no sound line is read
  for (std::size_t pass = 1; pass < lines.size(); ++pass) {
    const GameState s = StateFromTrace(lines[pass]);
    ASSERT_EQ(TraceLine(pass, s), lines[pass] + "\n") << "pass " << pass;
    ASSERT_EQ(CheckInvariants(s, fixed), "") << "pass " << pass;
  }
}

}  // namespace
}  // namespace veltribo::testing
