#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltribo {

// A key pressed, as the window tells keys apart, whoever delivers it: SDL on
// the desktop, the browser in the page. Both name the same physical key the
// same way, so the game gets the same bytes from either.
struct KeyPress {
  // The key table's name of a key without a character ("up", "f2", "home",
  // "enter", "esc", "tab", "backspace"...), "f1", "f8".."f12" and "pause",
  // the keypad's "kp0".."kp9" and "kp.", or the character of a character key
  // ("a", "7", "-"...), which matters only with Ctrl or Alt held.
  std::string_view key;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;      // the left Alt
  bool altGr = false;    // the right Alt, which types characters on many layouts
  bool numLock = false;  // the keypad types its digits
  // Shift, Ctrl, Alt, AltGr, the logo keys and the locks themselves: keys
  // that only change another key.
  bool onlyModifies = false;
};

// Keys the window keeps for itself: they never reach the game.
enum class WindowKey {
  kNone,
  kHelp,        // F1
  kSound,       // F8, F9, F10
  kFullscreen,  // F11, Alt+Enter
  kScreenshot,  // F12
  kPause,       // Pause
};

// The window's own meaning of a key press, whatever the modifiers held.
WindowKey WindowKeyFor(const KeyPress& press);

// What a key press puts into the game's keyboard queue when it is not text,
// in the form the PC's keyboard gives it: a control code (Enter, Tab, Ctrl
// with a letter), or for a key without a character the character 0 and the
// key's scan code (F2, Home, Alt+X, the keypad without NumLock...). Nothing
// for printable keys (their text brings them), for the window's own keys and
// for combinations the PC's keyboard gives no code for.
std::optional<std::string> GameKeyFor(const KeyPress& press);

}  // namespace veltribo
