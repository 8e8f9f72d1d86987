// The frontends' one key policy: what a press does, by where the flight stands.
#include "frontends/shell/key_action.h"

#include <gtest/gtest.h>

namespace veltribo {
namespace {

TEST(KeyAction, ThePolicyTheWindowAndThePageShare) {
  using A = KeyAction;
  using S = FlightState;
  const KeyPress shift{.key = "", .shift = true, .onlyModifies = true};
  const KeyPress altEnter{.key = "enter", .alt = true};
  const struct {
    KeyPress press;
    bool repeat;
    S state;
    A action;
  } cases[] = {
      {{.key = "up"}, false, S::kFlying, A::kGame},
      {{.key = "up"}, true, S::kFlying, A::kGame},  // the game's keys repeat
      {shift, false, S::kFlying, A::kGame},         // its text, if any, decides
      // Held, the volume keys repeat; F1, fullscreen and F12 do not.
      {{.key = "f8"}, false, S::kFlying, A::kMute},
      {{.key = "f9"}, true, S::kPaused, A::kQuieter},
      {{.key = "f10", .shift = true}, true, S::kIdle, A::kLouder},
      {{.key = "f1"}, false, S::kPaused, A::kCard},
      {{.key = "f1"}, true, S::kFlying, A::kTaken},
      {{.key = "f11"}, false, S::kOver, A::kFullscreen},
      {altEnter, false, S::kFlying, A::kFullscreen},
      {altEnter, true, S::kFlying, A::kTaken},
      {{.key = "f12"}, false, S::kIdle, A::kScreenshot},
      {{.key = "f12"}, true, S::kIdle, A::kTaken},
      // Pause pauses, and does not end a pause: the next other key does.
      {{.key = "pause"}, false, S::kFlying, A::kPause},
      {{.key = "pause"}, true, S::kFlying, A::kTaken},
      {{.key = "pause"}, false, S::kPaused, A::kTaken},
      {{.key = "up"}, false, S::kPaused, A::kUnpause},
      {{.key = "esc"}, false, S::kPaused, A::kUnpause},
      {{.key = "up"}, true, S::kPaused, A::kTaken},
      {shift, false, S::kPaused, A::kTaken},
      // Over a fault's report any key answers, but not a held one or a modifier.
      {{.key = "a"}, false, S::kOver, A::kDismiss},
      {{.key = "pause"}, false, S::kOver, A::kDismiss},
      {{.key = "a"}, true, S::kOver, A::kIgnore},
      {shift, false, S::kOver, A::kIgnore},
      // Between flights only the frontend's own keys act.
      {{.key = "enter"}, false, S::kIdle, A::kIgnore},
      {{.key = "pause"}, false, S::kIdle, A::kIgnore},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeyActionFor(c.press, c.repeat, c.state), c.action)
        << c.press.key << " repeat " << c.repeat << " state " << static_cast<int>(c.state);
}

}  // namespace
}  // namespace veltribo
