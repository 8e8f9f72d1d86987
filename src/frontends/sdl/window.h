#pragma once

#include "frontends/run/options.h"

namespace veltribo {

// Runs the game in a window: passes paced at the chosen rate on a thread of
// their own, the newest screen presented at the display's refresh. Returns
// the exit status.
int RunWindow(const Options& options);

}  // namespace veltribo
