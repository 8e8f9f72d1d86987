#pragma once

#include <SDL_keyboard.h>

#include <optional>
#include <string>

namespace veltribo {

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
WindowKey WindowKeyFor(const SDL_Keysym& key);

// What a key press puts into the game's keyboard queue when it is not text,
// in the form the PC's keyboard gives it: a control code (Enter, Tab, Ctrl
// with a letter), or for a key without a character the character 0 and the
// key's scan code (F2, Home, Alt+X, the keypad without NumLock...). Nothing
// for printable keys (their text input brings them), for the window's own
// keys and for combinations the PC's keyboard gives no code for.
std::optional<std::string> GameKeyFor(const SDL_Keysym& key);

// Keys that only change another key: they do not end a pause.
bool IsModifier(SDL_Keycode key);

}  // namespace veltribo
