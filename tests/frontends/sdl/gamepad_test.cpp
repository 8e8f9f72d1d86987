// Pads through SDL's own game-controller layer, with a virtual pad standing in
// for a plugged one.
#include "frontends/sdl/gamepad.h"

#include <gtest/gtest.h>

#include "formats/key_names.h"

namespace veltribo {
namespace {

using ms = std::chrono::milliseconds;
using Keys = std::vector<std::string>;

class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0)
      GTEST_SKIP() << "no game-controller support: " << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    pads_.reset();
    if (stick_) SDL_JoystickClose(stick_);
    SDL_Quit();
  }

  // Plugs in a pad; SDL maps a virtual one of the controller type itself.
  void Plug() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index_, 0) << SDL_GetError();
    stick_ = SDL_JoystickOpen(index_);
    ASSERT_NE(stick_, nullptr) << SDL_GetError();
  }
  void Unplug() {
    SDL_JoystickClose(stick_);
    stick_ = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index_), 0) << SDL_GetError();
  }
  void Button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(stick_, b, down ? 1 : 0);
  }
  void Axis(SDL_GameControllerAxis a, int value) {
    SDL_JoystickSetVirtualAxis(stick_, a, static_cast<Sint16>(value));
  }
  // Lets SDL turn the pad's state into events and hands them, as the pads
  // tell them, to held inputs as the session keeps them.
  Keys Pump(int at = 0) {
    Keys keys;
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      bool controller = false;
      if (const auto pad = pads_->Handle(e, controller); pad && held_.Pad(*pad, ms(at), keys))
        ++presses_;
    }
    return keys;
  }

  std::optional<Gamepads> pads_{std::in_place};
  HeldInputs held_{HeldKeyRepeat::Timing{ms(500), ms(33)}};
  SDL_Joystick* stick_ = nullptr;
  int index_ = -1;
  int presses_ = 0;
};

TEST_F(GamepadTest, ButtonsAndDpadGiveTheGameKeys) {
  Plug();
  Pump();
  ASSERT_EQ(pads_->count(), 1u);
  const struct {
    SDL_GameControllerButton button;
    Keys keys;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, {keys::kUp}},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {keys::kDown}},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {keys::kLeft}},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {keys::kRight}},
      {SDL_CONTROLLER_BUTTON_A, {keys::kDown}},
      {SDL_CONTROLLER_BUTTON_B, {keys::kUp}},
      {SDL_CONTROLLER_BUTTON_BACK, {keys::kEsc}},
      {SDL_CONTROLLER_BUTTON_Y, {}},  // unmapped: no key, but still a press
  };
  for (const auto& c : cases) {
    const int before = presses_;
    Button(c.button, true);
    EXPECT_EQ(Pump(), c.keys) << SDL_GameControllerGetStringForButton(c.button);
    EXPECT_EQ(presses_, before + 1);
    Button(c.button, false);
    EXPECT_EQ(Pump(), Keys{});
  }
}

TEST_F(GamepadTest, HeldButtonRepeatsLikeAHeldKey) {
  Plug();
  Pump();
  Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(Pump(1000), Keys{keys::kDown});
  Keys keys;
  held_.Due(ms(1499), keys);
  EXPECT_TRUE(keys.empty());
  held_.Due(ms(1500), keys);
  held_.Due(ms(1533), keys);
  EXPECT_EQ(keys, (Keys{keys::kDown, keys::kDown}));
  Button(SDL_CONTROLLER_BUTTON_A, false);
  Pump(1540);
  EXPECT_EQ(held_.NextDue(), std::nullopt);
}

TEST_F(GamepadTest, LeftStickSteersOutsideTheDeadZone) {
  Plug();
  Pump();
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 6000);  // a resting stick's drift
  EXPECT_EQ(Pump(), Keys{});
  Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  EXPECT_EQ(Pump(), Keys{keys::kLeft});
  Axis(SDL_CONTROLLER_AXIS_LEFTX, -12000);  // easing off, still held: no new press
  EXPECT_EQ(Pump(), Keys{});
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);  // straight across
  EXPECT_EQ(Pump(), Keys{keys::kRight});
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
  EXPECT_EQ(Pump(), Keys{keys::kUp});
  Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  EXPECT_EQ(Pump(), Keys{keys::kDown});
  Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);  // the right stick is not a control
  EXPECT_EQ(Pump(), Keys{});
}

TEST_F(GamepadTest, UnpluggingWhileHeldStopsTheRepeatAndPluggingAgainWorks) {
  Plug();
  Pump();
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_EQ(Pump(0), Keys{keys::kLeft});
  ASSERT_TRUE(held_.NextDue());
  Unplug();
  Pump(10);
  EXPECT_EQ(pads_->count(), 0u);
  EXPECT_EQ(held_.NextDue(), std::nullopt);
  Plug();
  Pump(20);
  ASSERT_EQ(pads_->count(), 1u);
  Button(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_EQ(Pump(30), Keys{keys::kUp});
}

}  // namespace
}  // namespace veltribo
