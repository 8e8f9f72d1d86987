#pragma once

#include <string>

namespace veltribo {

// Starts SDL's video and events on a display a window can be seen on. False
// with *reason set when there is none: no DISPLAY, a dead one, or SDL falling
// back to a driver whose windows nobody sees (offscreen, dummy).
bool StartVideo(std::string* reason);

}  // namespace veltribo
