#pragma once

#include "frontends/config/options.h"

namespace veltribo {

// Runs the game with no window and no audio device, passes as fast as the
// machine allows. Returns the exit status.
int RunHeadless(const Options& options);

}  // namespace veltribo
