#pragma once

#include <string_view>

#include "frontends/config/options.h"

// The entry point of the window module (veltribo-window.so).
#define VELTRIBO_WINDOW_ENTRY veltribo_window_main_v1

namespace veltribo {

// What the module's entry returns when it was built for another version.
inline constexpr int kWindowModuleMismatch = 125;

// Loads the window module from beside the program (the build tree) or from
// ../lib/games/veltribo (an install, wherever it was moved) and runs the game in a
// window. A module that cannot be loaded is reported on standard error with
// the reason, exit status 1.
int RunWindowModule(const Options& options, std::string_view version);

}  // namespace veltribo
