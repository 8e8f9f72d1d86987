#include "frontends/run/outcome.h"

#include "frontends/config/diagnose.h"
#include "frontends/config/exit_status.h"
#include "frontends/run/report.h"
#include "frontends/run/stop_signals.h"

namespace veltribo {

void ShowOutcome(const Outcome& outcome, bool waitForKey) {
  for (const auto& note : outcome.notes) Diagnose(note);
  if (outcome.fault) PrintFatalReport(*outcome.fault, waitForKey);
  // Every line of a problem under the program's name.
  for (const auto& problem : outcome.problems) {
    for (std::size_t at = 0;;) {
      const auto nl = problem.find('\n', at);
      Diagnose(std::string_view(problem).substr(at, nl == std::string::npos ? nl : nl - at));
      if (nl == std::string::npos) break;
      at = nl + 1;
    }
  }
}

int ShowRefusal(const Error& refusal) {
  // A signal while waiting for an input is no fault of the command line.
  if (const int signal = StopSignal(); signal != 0) return 128 + signal;
  Diagnose(refusal.message);
  return kExitUsage;
}

}  // namespace veltribo
