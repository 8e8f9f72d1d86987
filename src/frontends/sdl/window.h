#pragma once

#include "frontends/config/options.h"

namespace veltribo {

// Runs the game in a window, on one thread: passes at the chosen rate, each
// sounding at its scheduled time, the newest screen presented at the
// display's refresh. Returns the exit status.
int RunWindow(const Options& options);

}  // namespace veltribo
