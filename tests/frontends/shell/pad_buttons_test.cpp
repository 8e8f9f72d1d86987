// The left stick as the window and the page both move it.
#include "frontends/shell/pad_buttons.h"

#include <gtest/gtest.h>

namespace veltribo {
namespace {

using namespace std::chrono_literals;

TEST(MoveStick, PressesADirectionAtHalfWayAndLetsGoInsideAQuarter) {
  HeldKeyRepeat held;
  std::vector<std::string> given;
  const struct {
    int axis, value;
    bool pushed;
    std::vector<std::string> given;
  } steps[] = {
      {0, 16000, false, {}},        // not yet half way
      {0, 16384, true, {"right"}},  // half way across: pressed
      {0, 9000, false, {}},         // still held above a quarter
      {1, -20000, true, {"up"}},    // the other axis on its own
      {0, 8192, false, {}},         // let go
      {0, -32768, true, {"left"}},
  };
  for (const auto& step : steps) {
    given.clear();
    EXPECT_EQ(MoveStick(held, 3, step.axis, step.value, 0ms, given), step.pushed) << step.value;
    EXPECT_EQ(given, step.given) << step.value;
  }
  // Held, it repeats as a held key.
  given.clear();
  held.Due(600ms, given);
  EXPECT_EQ(given, (std::vector<std::string>{"left", "up"}));
  held.ReleaseDevice(3);
  given.clear();
  held.Due(2s, given);
  EXPECT_TRUE(given.empty());
}

}  // namespace
}  // namespace veltribo
