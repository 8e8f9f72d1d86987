// The window's keyboard: which presses reach the game, and in which form.
#include "frontends/sdl/keyboard.h"

#include <gtest/gtest.h>

#include "formats/key_names.h"
#include "frontends/shell/key_action.h"
#include "frontends/web/dom_keys.h"

namespace veltribo {
namespace {

SDL_Keysym Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Keysym k{};
  k.sym = sym;
  k.mod = mod;
  return k;
}

// Each press as SDL gives it and as the browser names the same physical key:
// the window and the page queue the same bytes.
TEST(Keyboard, KeysWithoutACharacterReachTheGameAsThePcQueuesThem) {
  constexpr int kShift = kDomShift, kCtrl = kDomCtrl, kAlt = kDomAlt, kTypes = kDomTypes;
  const struct {
    SDL_Keycode sym;
    Uint16 mod;
    const char* code;  // the browser's KeyboardEvent.code
    int dom;           // its DomModifier bits
    const char* name;  // the key-script name of what is queued; "" for nothing
  } cases[] = {
      {SDLK_UP, KMOD_NONE, "ArrowUp", 0, "up"},
      {SDLK_ESCAPE, KMOD_NONE, "Escape", 0, "esc"},
      {SDLK_RETURN, KMOD_NONE, "Enter", 0, "enter"},
      {SDLK_KP_ENTER, KMOD_NONE, "NumpadEnter", 0, "enter"},
      {SDLK_TAB, KMOD_NONE, "Tab", 0, "tab"},
      {SDLK_BACKSPACE, KMOD_NONE, "Backspace", 0, "backspace"},
      {SDLK_F2, KMOD_NONE, "F2", 0, "f2"},
      {SDLK_F7, KMOD_NONE, "F7", 0, "f7"},
      {SDLK_HOME, KMOD_NONE, "Home", 0, "home"},
      {SDLK_END, KMOD_NONE, "End", 0, "end"},
      {SDLK_PAGEUP, KMOD_NONE, "PageUp", 0, "pgup"},
      {SDLK_PAGEDOWN, KMOD_NONE, "PageDown", 0, "pgdn"},
      {SDLK_INSERT, KMOD_NONE, "Insert", 0, "ins"},
      {SDLK_DELETE, KMOD_NONE, "Delete", 0, "del"},
      // The keypad without NumLock is the cursor block; with it, its digits
      // are text (in the browser: the key types a character).
      {SDLK_KP_8, KMOD_NONE, "Numpad8", 0, "up"},
      {SDLK_KP_7, KMOD_NONE, "Numpad7", 0, "home"},
      {SDLK_KP_3, KMOD_NONE, "Numpad3", 0, "pgdn"},
      {SDLK_KP_0, KMOD_NONE, "Numpad0", 0, "ins"},
      {SDLK_KP_PERIOD, KMOD_NONE, "NumpadDecimal", 0, "del"},
      {SDLK_KP_5, KMOD_NONE, "Numpad5", 0, ""},
      {SDLK_KP_8, KMOD_NUM, "Numpad8", kTypes, ""},
      // Modifiers as the keyboard BIOS has codes for them.
      {SDLK_TAB, KMOD_LSHIFT, "Tab", kShift, "shift-tab"},
      {SDLK_F2, KMOD_LSHIFT, "F2", kShift, "shift-f2"},
      {SDLK_F3, KMOD_LCTRL, "F3", kCtrl, "ctrl-f3"},
      {SDLK_F4, KMOD_LALT, "F4", kAlt, "alt-f4"},
      {SDLK_LEFT, KMOD_LCTRL, "ArrowLeft", kCtrl, "ctrl-left"},
      {SDLK_HOME, KMOD_RCTRL, "Home", kCtrl, "ctrl-home"},
      {SDLK_UP, KMOD_LSHIFT, "ArrowUp", kShift, "up"},
      {SDLK_UP, KMOD_LCTRL, "ArrowUp", kCtrl, ""},
      {SDLK_UP, KMOD_LALT, "ArrowUp", kAlt, ""},
      {SDLK_x, KMOD_LALT, "KeyX", kAlt | kTypes, "alt-x"},
      {SDLK_q, KMOD_RALT, "KeyQ", kDomAltGraph | kTypes, ""},  // AltGr: its text comes
      {SDLK_1, KMOD_LALT, "Digit1", kAlt | kTypes, "alt-1"},
      {SDLK_MINUS, KMOD_LALT, "Minus", kAlt | kTypes, "alt-minus"},
      {SDLK_a, KMOD_LCTRL, "KeyA", kCtrl | kTypes, "0x01"},
      {SDLK_z, KMOD_RCTRL, "KeyZ", kCtrl | kTypes, "0x1A"},
      {SDLK_2, KMOD_LCTRL, "Digit2", kCtrl | kTypes, "ctrl-2"},
      {SDLK_RETURN, KMOD_LCTRL, "Enter", kCtrl, "0x0A"},
      // Printable keys come as text instead.
      {SDLK_a, KMOD_NONE, "KeyA", kTypes, ""},
      {SDLK_a, KMOD_LSHIFT, "KeyA", kShift | kTypes, ""},
      {SDLK_SPACE, KMOD_NONE, "Space", kTypes, ""},
      // The window's own keys never reach the game.
      {SDLK_F1, KMOD_NONE, "F1", 0, ""},
      {SDLK_F8, KMOD_NONE, "F8", 0, ""},
      {SDLK_F9, KMOD_NONE, "F9", 0, ""},
      {SDLK_F10, KMOD_LSHIFT, "F10", kShift, ""},
      {SDLK_F11, KMOD_NONE, "F11", 0, ""},
      {SDLK_F12, KMOD_LCTRL, "F12", kCtrl, ""},
      {SDLK_PAUSE, KMOD_NONE, "Pause", 0, ""},
      {SDLK_RETURN, KMOD_LALT, "Enter", kAlt, ""},
      {SDLK_KP_ENTER, KMOD_RALT, "NumpadEnter", kDomAltGraph, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(SDL_GetKeyName(c.sym)) + " mod " + std::to_string(c.mod));
    const auto window = GameKeyFor(Key(c.sym, c.mod));
    if (*c.name == '\0') {
      EXPECT_EQ(window, std::nullopt) << KeyName(*window);
    } else {
      ASSERT_TRUE(window);
      EXPECT_EQ(*window, KeyFromName(c.name));
    }
    EXPECT_EQ(GameKeyFor(PressFromDom(c.code, c.dom)), window) << "in the browser, " << c.code;
  }
}

TEST(Keyboard, TheWindowsOwnKeys) {
  const struct {
    SDL_Keycode sym;
    Uint16 mod;
    const char* code;  // as the browser names the key
    int dom;
    WindowKey own;
  } cases[] = {
      {SDLK_F1, KMOD_NONE, "F1", 0, WindowKey::kHelp},
      {SDLK_F8, KMOD_NONE, "F8", 0, WindowKey::kSound},
      {SDLK_F10, KMOD_NONE, "F10", 0, WindowKey::kSound},
      {SDLK_F11, KMOD_NONE, "F11", 0, WindowKey::kFullscreen},
      {SDLK_RETURN, KMOD_LALT, "Enter", kDomAlt, WindowKey::kFullscreen},
      {SDLK_F12, KMOD_LSHIFT, "F12", kDomShift, WindowKey::kScreenshot},
      {SDLK_PAUSE, KMOD_NONE, "Pause", 0, WindowKey::kPause},
      {SDLK_RETURN, KMOD_NONE, "Enter", 0, WindowKey::kNone},
      {SDLK_F2, KMOD_NONE, "F2", 0, WindowKey::kNone},
      {SDLK_F7, KMOD_NONE, "F7", 0, WindowKey::kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowKeyFor(Key(c.sym, c.mod)), c.own) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
    EXPECT_EQ(WindowKeyFor(PressFromDom(c.code, c.dom)), c.own) << "in the browser, " << c.code;
  }
}

// The theatre's keys act the same in the window and the page (Space among
// them, which types a character: its press still names it).
TEST(Keyboard, TheTheatresKeysAreTheSameInTheWindowAndThePage) {
  const struct {
    SDL_Keycode sym;
    const char* code;
    KeyAction action;
  } cases[] = {
      {SDLK_SPACE, "Space", KeyAction::kReplayPlay},
      {SDLK_PAUSE, "Pause", KeyAction::kReplayPlay},
      {SDLK_LEFT, "ArrowLeft", KeyAction::kReplayBack},
      {SDLK_RIGHT, "ArrowRight", KeyAction::kReplayForward},
      {SDLK_UP, "ArrowUp", KeyAction::kReplayFaster},
      {SDLK_DOWN, "ArrowDown", KeyAction::kReplaySlower},
      {SDLK_HOME, "Home", KeyAction::kReplayStart},
      {SDLK_END, "End", KeyAction::kReplayEnd},
      {SDLK_RETURN, "Enter", KeyAction::kTakeOver},
      {SDLK_ESCAPE, "Escape", KeyAction::kReplayQuit},
      {SDLK_a, "KeyA", KeyAction::kTaken},
  };
  for (const auto& c : cases)
    for (const auto state : {FlightState::kReplaying, FlightState::kReplayPaused}) {
      EXPECT_EQ(KeyActionFor(PressOf(Key(c.sym)), false, state), c.action) << SDL_GetKeyName(c.sym);
      EXPECT_EQ(KeyActionFor(PressFromDom(c.code, 0), false, state), c.action)
          << "in the browser, " << c.code;
    }
}

// The keys that only change another end no pause, in the window or the page.
TEST(Keyboard, TheKeysThatOnlyModifyAnother) {
  const struct {
    SDL_Keycode sym;
    const char* code;
    bool modifies;
  } cases[] = {
      {SDLK_LSHIFT, "ShiftLeft", true},
      {SDLK_RCTRL, "ControlRight", true},
      {SDLK_LALT, "AltLeft", true},
      {SDLK_RALT, "AltRight", true},
      {SDLK_LGUI, "MetaLeft", true},
      {SDLK_CAPSLOCK, "CapsLock", true},
      {SDLK_NUMLOCKCLEAR, "NumLock", true},
      {SDLK_SCROLLLOCK, "ScrollLock", true},
      {SDLK_a, "KeyA", false},
      {SDLK_ESCAPE, "Escape", false},
      {SDLK_PAUSE, "Pause", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PressOf(Key(c.sym)).onlyModifies, c.modifies) << SDL_GetKeyName(c.sym);
    EXPECT_EQ(PressFromDom(c.code, 0).onlyModifies, c.modifies) << "in the browser, " << c.code;
  }
}

// The browser's standard gamepad gives the game what SDL's pad gives (the
// window's own mapping is held in GamepadTest).
TEST(Keyboard, TheBrowsersPadButtonsAreTheWindows) {
  const struct {
    int index;  // in the standard gamepad
    const char* key;
    bool repeats;
  } cases[] = {{0, "down", true},  {1, "up", true},    {8, "esc", false},  {12, "up", true},
               {13, "down", true}, {14, "left", true}, {15, "right", true}};
  for (const auto& c : cases) {
    const auto key = PadKey(PadButtonFromDom(c.index));
    ASSERT_TRUE(key) << c.index;
    EXPECT_EQ(*key, KeyFromName(c.key)) << c.index;
    EXPECT_EQ(HeldKeyRepeats(*key), c.repeats) << c.index;
  }
  for (int index : {2, 3, 4, 5, 6, 7, 9, 10, 11, 16})
    EXPECT_EQ(PadKey(PadButtonFromDom(index)), std::nullopt) << index;
}

}  // namespace
}  // namespace veltribo
