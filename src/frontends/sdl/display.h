#pragma once

#include <string>

#include "frontends/run/options.h"

struct SDL_Window;

namespace veltribo {

// Starts SDL's video and events on a display a window can be seen on. False
// with *reason set when there is none: no DISPLAY, a dead one, or SDL falling
// back to a driver whose windows nobody sees (offscreen, dummy).
bool StartVideo(std::string* reason);

// The game's window at --scale times 320x240, or on the whole screen with
// --fullscreen; nullptr with *error set.
SDL_Window* OpenWindow(const Options& options, std::string* error);
// Says on standard error why there is no window, pointing to --headless.
void SayNoWindow(const std::string& reason, bool noDisplay);
// Between the window and the whole screen (F11, Alt+Enter).
void ToggleFullscreen(SDL_Window* window);

}  // namespace veltribo
