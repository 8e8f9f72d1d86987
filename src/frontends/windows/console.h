#pragma once

#include <string>
#include <vector>

namespace veltribo {

// The program is built for Windows' GUI subsystem, so that a double-click
// opens only the game's window. Started from a console, it attaches to that
// console so that --headless, --help and the reports print there; streams the
// starter redirected stay where they go.
void AttachParentConsole();

// The arguments after the program's name, in UTF-8 (main's own argv is in the
// system's code page).
std::vector<std::string> CommandLineArguments();

}  // namespace veltribo
