#include <exception>
#include <string>
#include <vector>

#include "formats/text.h"
#include "frontends/config/command_line.h"
#include "frontends/config/diagnose.h"
#include "frontends/config/exit_status.h"
#include "frontends/headless/headless.h"
#include "frontends/run/stop_signals.h"
#include "io/machine.h"
#include "io/standard_streams.h"

#ifdef _WIN32
#include <windows.h>

#include "frontends/sdl/window.h"
#include "frontends/windows/console.h"
#else
#include "frontends/run/window_module.h"
#endif

namespace {

int Program(const std::vector<std::string>& args) {
  using namespace veltribo;
  if (!HoldStandardStreams()) return 1;
  InstallStopSignals();
  Options options;
  if (auto done = ReadCommandLine(args, VELTRIBO_VERSION, &options)) return *done;
#ifdef _WIN32
  // The window is part of the program here.
  if (!options.headless) return RunWindow(options);
#else
  if (!options.headless) return RunWindowModule(options, VELTRIBO_VERSION);
#endif
  return RunHeadless(options);
}

// Every failure is an Error that says what it is; anything thrown all the
// same ends the program with its reason and status 1, the run's objects
// unwound (their temporary files removed), rather than with terminate().
int Main(const std::vector<std::string>& args) {
  using namespace veltribo;
  try {
    return Program(args);
  } catch (const std::exception& e) {
    Diagnose("internal error: " + ShownPath(e.what()));
    return kExitFatal;
  }
}

}  // namespace

#ifdef _WIN32
// A program of the GUI subsystem starts here; the arguments come in UTF-8
// from the command line itself.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  veltribo::AttachParentConsole();
  return Main(veltribo::ProgramArguments(0, nullptr));
}
#else
int main(int argc, char** argv) { return Main(veltribo::ProgramArguments(argc, argv)); }
#endif
