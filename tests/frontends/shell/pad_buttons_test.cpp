// Pads and touch buttons as held game keys, as the window and the page both take them.
#include "frontends/shell/pad_buttons.h"

#include <gtest/gtest.h>

#include "formats/key_names.h"

namespace veltribo {
namespace {

using namespace std::chrono_literals;
using Keys = std::vector<std::string>;

PadEvent Stick(int axis, int value) {
  return {.kind = PadEvent::Kind::kStick, .device = 3, .axis = axis, .value = value};
}

TEST(HeldInputs, TheStickPressesADirectionAtHalfWayAndLetsGoInsideAQuarter) {
  HeldInputs held;
  Keys given;
  const struct {
    int axis, value;
    bool pushed;
    Keys given;
  } steps[] = {
      {0, 16000, false, {}},             // not yet half way
      {0, 16384, true, {keys::kRight}},  // half way across: pressed
      {0, 9000, false, {}},              // still held above a quarter
      {1, -20000, true, {keys::kUp}},    // the other axis on its own
      {0, 8192, false, {}},              // let go
      {0, -32768, true, {keys::kLeft}},
  };
  for (const auto& step : steps) {
    given.clear();
    EXPECT_EQ(held.Pad(Stick(step.axis, step.value), 0ms, given), step.pushed) << step.value;
    EXPECT_EQ(given, step.given) << step.value;
  }
  // Held, it repeats as a held key.
  given.clear();
  held.Due(600ms, given);
  EXPECT_EQ(given, (Keys{keys::kLeft, keys::kUp}));
  held.Pad({.kind = PadEvent::Kind::kGone, .device = 3}, 600ms, given);
  given.clear();
  held.Due(2s, given);
  EXPECT_TRUE(given.empty());
}

// A polled pad tells its state again and again: only a button's going down
// is a press, whether it gives a key or not, and Esc never repeats.
TEST(HeldInputs, AButtonStillDownIsNoNewPressAndEscDoesNotRepeat) {
  HeldInputs held;
  Keys given;
  const PadEvent start{.device = 1, .code = 9, .button = PadButton::kStart, .down = true};
  EXPECT_TRUE(held.Pad(start, 0ms, given));
  EXPECT_FALSE(held.Pad(start, 10ms, given));
  EXPECT_TRUE(given.empty()) << "Start gives the game nothing";
  const PadEvent back{.device = 1, .code = 8, .button = PadButton::kBack, .down = true};
  EXPECT_TRUE(held.Pad(back, 0ms, given));
  EXPECT_TRUE(held.Touch(2, keys::kEsc, true, 0ms, given));
  EXPECT_EQ(given, (Keys{keys::kEsc, keys::kEsc}));
  EXPECT_EQ(held.NextDue(), std::nullopt);
  EXPECT_TRUE(held.Touch(3, keys::kLeft, true, 0ms, given));
  EXPECT_EQ(held.NextDue(), 500ms);
  held.Hush();
  EXPECT_EQ(held.NextDue(), std::nullopt);
}

}  // namespace
}  // namespace veltribo
