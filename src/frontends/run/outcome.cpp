#include "frontends/run/outcome.h"

#include "frontends/config/diagnose.h"
#include "frontends/config/exit_status.h"
#include "frontends/run/report.h"
#include "frontends/run/stop_signals.h"

namespace veltribo {

void ShowOutcome(const Outcome& outcome, bool waitForKey) {
  for (const auto& note : outcome.notes) Diagnose(note);
  if (outcome.fatal) PrintFatalReport(*outcome.fatal, waitForKey);
  // Every line of an error under the program's name.
  for (const auto& error : outcome.errors) {
    const std::string& text = error.message;
    for (std::size_t at = 0;;) {
      const auto nl = text.find('\n', at);
      Diagnose(std::string_view(text).substr(at, nl == std::string::npos ? nl : nl - at));
      if (nl == std::string::npos) break;
      at = nl + 1;
    }
  }
}

int ShowPrepareError(const Error& error) {
  // A signal while waiting for an input is no fault of the command line.
  if (const int signal = StopSignal(); signal != 0) return 128 + signal;
  Diagnose(error.message);
  return kExitUsage;
}

}  // namespace veltribo
