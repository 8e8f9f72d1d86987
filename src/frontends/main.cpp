#include <string>
#include <vector>

#include "frontends/headless/headless.h"
#include "frontends/run/command_line.h"
#include "frontends/run/stop_signals.h"
#include "frontends/run/window_module.h"
#include "io/standard_streams.h"

int main(int argc, char** argv) {
  using namespace veltribo;
  if (!HoldStandardStreams()) return 1;
  InstallStopSignals();
  Options options;
  if (auto done = ReadCommandLine({argv + 1, argv + argc}, VELTRIBO_VERSION, &options)) return *done;
  if (!options.headless) return RunWindowModule(options, VELTRIBO_VERSION);
  return RunHeadless(options);
}
