#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/result.h"

namespace veltribo {

// How a run ended, for its frontend to show.
struct Outcome {
  int status = 0;                   // the exit status (exit_status.h)
  std::optional<FatalError> fatal;  // the game's own error that ended it, if one did
  std::vector<std::string> notes;   // beside it, what a person needs to mend it
  std::vector<Error> errors;        // each output that could not be completed
};

// As the desktop shows an outcome: the notes, then the fatal error's report on
// standard output (after asking for a key when waitForKey), then the errors.
void ShowOutcome(const Outcome& outcome, bool waitForKey);

// Says why Run::Prepare would not start the run and returns the exit status:
// kExitUsage, or 128 + the signal's number, with nothing said, when a signal
// came while an input was awaited.
int ShowPrepareError(const Error& error);

}  // namespace veltribo
