#pragma once

#include <string>

struct SDL_Window;

namespace veltribo {

// Gives the window the ship of the data folder's earths.ani as its icon; a
// missing or malformed file leaves the window manager's own.
void SetShipIcon(SDL_Window* window, const std::string& dataDir);

}  // namespace veltribo
