#include "frontends/headless/headless.h"

#include "frontends/run/exit_status.h"
#include "frontends/run/run.h"

namespace veltribo {

int RunHeadless(const Options& options) {
  Run run(options);
  if (!run.Prepare()) return run.RefusedStatus();
  // No audio device here: the chip is heard only through --wav.
  if (run.Start()) {
    while (run.Step()) {
    }
  }
  return run.Finish(Run::Report::kConsole);
}

}  // namespace veltribo
