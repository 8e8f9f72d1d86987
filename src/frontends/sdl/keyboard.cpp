#include "frontends/sdl/keyboard.h"

#include <string_view>

#include "formats/key_names.h"

namespace veltribo {
namespace {

// The table's name of a key that has no character of its own. The keypad
// counts only without NumLock; with it, its digits arrive as text.
std::optional<std::string_view> BaseName(const SDL_Keysym& k) {
  const bool numLock = k.mod & KMOD_NUM;
  switch (k.sym) {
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
    default:
      break;
  }
  if (numLock) return std::nullopt;
  switch (k.sym) {
    case SDLK_KP_8:
      return "up";
    case SDLK_KP_2:
      return "down";
    case SDLK_KP_4:
      return "left";
    case SDLK_KP_6:
      return "right";
    case SDLK_KP_7:
      return "home";
    case SDLK_KP_1:
      return "end";
    case SDLK_KP_9:
      return "pgup";
    case SDLK_KP_3:
      return "pgdn";
    case SDLK_KP_0:
      return "ins";
    case SDLK_KP_PERIOD:
      return "del";
    default:
      return std::nullopt;  // the keypad's 5 without NumLock gives nothing
  }
}

}  // namespace

WindowKey WindowKeyFor(const SDL_Keysym& k) {
  switch (k.sym) {
    case SDLK_F1:
      return WindowKey::kHelp;
    case SDLK_F8:
    case SDLK_F9:
    case SDLK_F10:
      return WindowKey::kSound;
    case SDLK_F11:
      return WindowKey::kFullscreen;
    case SDLK_F12:
      return WindowKey::kScreenshot;
    case SDLK_PAUSE:
      return WindowKey::kPause;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return (k.mod & KMOD_ALT) ? WindowKey::kFullscreen : WindowKey::kNone;
    default:
      return WindowKey::kNone;
  }
}

std::optional<std::string> GameKeyFor(const SDL_Keysym& k) {
  if (WindowKeyFor(k) != WindowKey::kNone) return std::nullopt;
  const bool shift = k.mod & KMOD_SHIFT, ctrl = k.mod & KMOD_CTRL, alt = k.mod & KMOD_ALT;
  if (const auto base = BaseName(k)) {
    const std::string name(*base);
    // The keyboard BIOS has a code for some of the combinations only; Shift
    // on a key of the cursor block changes nothing.
    if (alt) return KeyFromName("alt-" + name);
    if (ctrl) {
      if (name == "enter") return KeyFromName("0x0A");
      if (name == "backspace") return KeyFromName("0x7F");
      return KeyFromName("ctrl-" + name);
    }
    if (shift) {
      if (auto key = KeyFromName("shift-" + name)) return key;
    }
    return KeyFromName(name);
  }
  // Ctrl or Alt with a character key: its control code, or 0 and the scan
  // code. Only the left Alt: the right one is AltGr on many layouts, which
  // types characters (AltGr+Q is @ on a German keyboard).
  const bool letter = k.sym >= SDLK_a && k.sym <= SDLK_z;
  const bool digit = k.sym >= SDLK_0 && k.sym <= SDLK_9;
  if (k.mod & KMOD_LALT) {
    if (letter || digit) return KeyFromName("alt-" + std::string(1, static_cast<char>(k.sym)));
    if (k.sym == SDLK_MINUS) return KeyFromName("alt-minus");
    if (k.sym == SDLK_EQUALS) return KeyFromName("alt-equals");
    return std::nullopt;
  }
  if (ctrl && letter) return std::string(1, static_cast<char>(k.sym - SDLK_a + 1));
  if (ctrl && k.sym == SDLK_2) return KeyFromName("ctrl-2");
  return std::nullopt;
}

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

}  // namespace veltribo
