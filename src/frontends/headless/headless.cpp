#include "frontends/headless/headless.h"

#include "frontends/config/diagnose.h"
#include "frontends/run/outcome.h"
#include "frontends/run/report.h"
#include "frontends/run/run.h"

namespace veltribo {

int RunHeadless(const Options& options) {
  Run run(options);
  if (Status ready = run.Prepare(); !ready) return ShowPrepareError(ready.error());
  // A person at a terminal who gave no end may wonder why nothing happens.
  if (!run.endsByItself() && ErrorsReachAPerson())
    Diagnose(
        "no --frames and no Esc in a key script: the game runs until it is interrupted (Ctrl+C)");
  // No audio device here: the chip is heard only through --wav.
  if (run.Start()) {
    while (run.Step()) {
    }
  }
  const Outcome outcome = run.Finish();
  // The console's report asks for a key, as the console did.
  ShowOutcome(outcome, ConsoleIsInteractive());
  return outcome.status;
}

}  // namespace veltribo
