#include "frontends/headless/headless.h"

#include <cstdio>

#include "frontends/run/fm_hookup.h"
#include "frontends/run/runner.h"

namespace veltribo {

int RunHeadless(const Options& options) {
  DesktopHost host(options.dataDir);
  GameRunner runner(options, host);
  if (auto problem = runner.Prepare()) {
    std::fprintf(stderr, "veltribo: %s\n", problem->c_str());
    return kExitUsage;
  }
  // No audio device here: the chip is heard only through --wav.
  FmHookup fm;
  if (auto problem = fm.Open(options)) {
    std::fprintf(stderr, "veltribo: %s\n", problem->c_str());
    return kExitUsage;
  }
  fm.Attach(host, runner);
  if (runner.Start()) {
    while (runner.Step()) {
    }
  }
  std::string problem;
  int status = runner.Finish(&problem);
  if (!fm.Close(&problem)) status = kExitFatal;
  if (runner.fatal()) {
    if (!runner.fatal()->detail.empty())
      std::fprintf(stderr, "veltribo: %s\n", runner.fatal()->detail.c_str());
    PrintFatalReport(*runner.fatal(), ConsoleIsInteractive());
  }
  if (!problem.empty()) std::fprintf(stderr, "veltribo: %s", problem.c_str());
  return status;
}

}  // namespace veltribo
