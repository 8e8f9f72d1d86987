#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "frontends/sdl/presenter.h"
#include "platform/errors.h"

namespace veltribo {

// The game's error report as the console showed it, and under it the
// reasons (the file and the system's words), in the window, until a key
// there answers it (`answers`: the session's rule), a key is typed on the
// console (when it is interactive) or the window is closed.
void ShowFatalScreen(SDL_Window* window, Presenter& presenter, const FatalError& error,
                     const std::vector<std::string>& reasons, bool interactive,
                     const std::function<bool(const SDL_KeyboardEvent&)>& answers);

}  // namespace veltribo
