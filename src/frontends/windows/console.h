#pragma once

namespace veltribo {

// The program is built for Windows' GUI subsystem, so that a double-click
// opens only the game's window. Started from a console, it attaches to that
// console so that --headless, --help and the reports print there; streams the
// starter redirected stay where they go.
void AttachParentConsole();

}  // namespace veltribo
