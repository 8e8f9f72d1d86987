#pragma once

#include <string>

#include "frontends/config/options.h"
#include "platform/result.h"

struct SDL_Window;

namespace veltribo {

// Starts SDL's video and events on a display a window can be seen on. The
// reason, pointing to --headless, when there is none: no DISPLAY, a dead one,
// or SDL falling back to a driver whose windows nobody sees (offscreen, dummy).
Status StartVideo();

// The game's window at --scale times 320x240, or on the whole screen with
// --fullscreen.
Result<SDL_Window*> OpenWindow(const Options& options);
// Between the window and the whole screen (F11, Alt+Enter).
void ToggleFullscreen(SDL_Window* window);
// The window's size at `scale` times 320x240 (out of the whole screen: when it leaves it).
void SetWindowScale(SDL_Window* window, int scale);

}  // namespace veltribo
