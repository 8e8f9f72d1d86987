#include "frontends/sdl/keyboard.h"

#include <array>
#include <string_view>

namespace veltribo {
namespace {

// SDL's keys without a character, by the names the window gives them.
std::string_view NameOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_UP:
      return "up";
    case SDLK_DOWN:
      return "down";
    case SDLK_LEFT:
      return "left";
    case SDLK_RIGHT:
      return "right";
    case SDLK_HOME:
      return "home";
    case SDLK_END:
      return "end";
    case SDLK_PAGEUP:
      return "pgup";
    case SDLK_PAGEDOWN:
      return "pgdn";
    case SDLK_INSERT:
      return "ins";
    case SDLK_DELETE:
      return "del";
    case SDLK_ESCAPE:
      return "esc";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "enter";
    case SDLK_TAB:
      return "tab";
    case SDLK_BACKSPACE:
      return "backspace";
    case SDLK_F1:
      return "f1";
    case SDLK_F2:
      return "f2";
    case SDLK_F3:
      return "f3";
    case SDLK_F4:
      return "f4";
    case SDLK_F5:
      return "f5";
    case SDLK_F6:
      return "f6";
    case SDLK_F7:
      return "f7";
    case SDLK_F8:
      return "f8";
    case SDLK_F9:
      return "f9";
    case SDLK_F10:
      return "f10";
    case SDLK_F11:
      return "f11";
    case SDLK_F12:
      return "f12";
    case SDLK_PAUSE:
      return "pause";
    case SDLK_KP_0:
      return "kp0";
    case SDLK_KP_1:
      return "kp1";
    case SDLK_KP_2:
      return "kp2";
    case SDLK_KP_3:
      return "kp3";
    case SDLK_KP_4:
      return "kp4";
    case SDLK_KP_5:
      return "kp5";
    case SDLK_KP_6:
      return "kp6";
    case SDLK_KP_7:
      return "kp7";
    case SDLK_KP_8:
      return "kp8";
    case SDLK_KP_9:
      return "kp9";
    case SDLK_KP_PERIOD:
      return "kp.";
    default:
      return {};
  }
}

// The one-character names, SDL's keycode being the character itself (Space
// among them: its text reaches the game, its press is the theatre's).
constexpr auto kCharacters = [] {
  std::array<char, 128> c{};
  for (int i = 0; i < 128; ++i) c[i] = static_cast<char>(i);
  return c;
}();

// Keys that only change another key.
bool IsModifier(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

}  // namespace

KeyPress PressOf(const SDL_Keysym& k) {
  KeyPress p;
  p.key = NameOf(k.sym);
  if (p.key.empty() && k.sym >= ' ' && k.sym < 0x7F)
    p.key = std::string_view(&kCharacters[k.sym], 1);
  p.shift = k.mod & KMOD_SHIFT;
  p.ctrl = k.mod & KMOD_CTRL;
  p.alt = k.mod & KMOD_LALT;
  p.altGr = k.mod & KMOD_RALT;
  p.numLock = k.mod & KMOD_NUM;
  p.onlyModifies = IsModifier(k.sym);
  return p;
}

}  // namespace veltribo
