#pragma once

#include <SDL_keyboard.h>

#include <optional>
#include <string>

#include "frontends/shell/key_press.h"

namespace veltribo {

// A key press as SDL gives it, in the window's terms (key_press.h). The key
// is SDL's, so a character key is the layout's character.
KeyPress PressOf(const SDL_Keysym& key);

inline WindowKey WindowKeyFor(const SDL_Keysym& key) { return WindowKeyFor(PressOf(key)); }
inline std::optional<std::string> GameKeyFor(const SDL_Keysym& key) {
  return GameKeyFor(PressOf(key));
}

}  // namespace veltribo
