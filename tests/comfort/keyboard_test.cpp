// The window's keyboard: which presses reach the game, and in which form.
#include "frontends/sdl/keyboard.h"

#include <gtest/gtest.h>

#include "formats/key_names.h"

namespace veltribo {
namespace {

SDL_Keysym Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Keysym k{};
  k.sym = sym;
  k.mod = mod;
  return k;
}

TEST(Keyboard, KeysWithoutACharacterReachTheGameAsThePcQueuesThem) {
  const struct {
    SDL_Keycode sym;
    Uint16 mod;
    const char* name;  // the key-script name of what is queued; "" for nothing
  } cases[] = {
      {SDLK_UP, KMOD_NONE, "up"}, {SDLK_ESCAPE, KMOD_NONE, "esc"},
      {SDLK_RETURN, KMOD_NONE, "enter"}, {SDLK_KP_ENTER, KMOD_NONE, "enter"},
      {SDLK_TAB, KMOD_NONE, "tab"}, {SDLK_BACKSPACE, KMOD_NONE, "backspace"},
      {SDLK_F2, KMOD_NONE, "f2"}, {SDLK_F7, KMOD_NONE, "f7"}, {SDLK_HOME, KMOD_NONE, "home"},
      {SDLK_END, KMOD_NONE, "end"}, {SDLK_PAGEUP, KMOD_NONE, "pgup"},
      {SDLK_PAGEDOWN, KMOD_NONE, "pgdn"}, {SDLK_INSERT, KMOD_NONE, "ins"},
      {SDLK_DELETE, KMOD_NONE, "del"},
      // The keypad without NumLock is the cursor block; with it, its digits are text.
      {SDLK_KP_8, KMOD_NONE, "up"}, {SDLK_KP_7, KMOD_NONE, "home"}, {SDLK_KP_3, KMOD_NONE, "pgdn"},
      {SDLK_KP_0, KMOD_NONE, "ins"}, {SDLK_KP_PERIOD, KMOD_NONE, "del"}, {SDLK_KP_5, KMOD_NONE, ""},
      {SDLK_KP_8, KMOD_NUM, ""},
      // Modifiers as the keyboard BIOS has codes for them.
      {SDLK_TAB, KMOD_LSHIFT, "shift-tab"}, {SDLK_F2, KMOD_LSHIFT, "shift-f2"},
      {SDLK_F3, KMOD_LCTRL, "ctrl-f3"}, {SDLK_F4, KMOD_LALT, "alt-f4"},
      {SDLK_LEFT, KMOD_LCTRL, "ctrl-left"}, {SDLK_HOME, KMOD_RCTRL, "ctrl-home"},
      {SDLK_UP, KMOD_LSHIFT, "up"}, {SDLK_UP, KMOD_LCTRL, ""}, {SDLK_UP, KMOD_LALT, ""},
      {SDLK_x, KMOD_LALT, "alt-x"}, {SDLK_q, KMOD_RALT, ""} /* AltGr: its text comes */, {SDLK_1, KMOD_LALT, "alt-1"}, {SDLK_MINUS, KMOD_LALT, "alt-minus"},
      {SDLK_a, KMOD_LCTRL, "0x01"}, {SDLK_z, KMOD_RCTRL, "0x1A"}, {SDLK_2, KMOD_LCTRL, "ctrl-2"},
      {SDLK_RETURN, KMOD_LCTRL, "0x0A"},
      // Printable keys come as text instead.
      {SDLK_a, KMOD_NONE, ""}, {SDLK_a, KMOD_LSHIFT, ""}, {SDLK_SPACE, KMOD_NONE, ""},
      // The window's own keys never reach the game.
      {SDLK_F1, KMOD_NONE, ""}, {SDLK_F8, KMOD_NONE, ""}, {SDLK_F9, KMOD_NONE, ""},
      {SDLK_F10, KMOD_LSHIFT, ""}, {SDLK_F11, KMOD_NONE, ""}, {SDLK_F12, KMOD_LCTRL, ""},
      {SDLK_PAUSE, KMOD_NONE, ""}, {SDLK_RETURN, KMOD_LALT, ""}, {SDLK_KP_ENTER, KMOD_RALT, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(SDL_GetKeyName(c.sym)) + " mod " + std::to_string(c.mod));
    const auto key = GameKeyFor(Key(c.sym, c.mod));
    if (*c.name == '\0') {
      EXPECT_EQ(key, std::nullopt) << KeyName(*key);
    } else {
      ASSERT_TRUE(key);
      EXPECT_EQ(*key, KeyFromName(c.name));
    }
  }
}

TEST(Keyboard, TheWindowsOwnKeys) {
  const struct {
    SDL_Keycode sym;
    Uint16 mod;
    WindowKey own;
  } cases[] = {
      {SDLK_F1, KMOD_NONE, WindowKey::kHelp},         {SDLK_F8, KMOD_NONE, WindowKey::kSound},
      {SDLK_F10, KMOD_NONE, WindowKey::kSound},       {SDLK_F11, KMOD_NONE, WindowKey::kFullscreen},
      {SDLK_RETURN, KMOD_LALT, WindowKey::kFullscreen}, {SDLK_F12, KMOD_LSHIFT, WindowKey::kScreenshot},
      {SDLK_PAUSE, KMOD_NONE, WindowKey::kPause},     {SDLK_RETURN, KMOD_NONE, WindowKey::kNone},
      {SDLK_F2, KMOD_NONE, WindowKey::kNone},         {SDLK_F7, KMOD_NONE, WindowKey::kNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WindowKeyFor(Key(c.sym, c.mod)), c.own) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
}

}  // namespace
}  // namespace veltribo
