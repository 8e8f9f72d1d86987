#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/result.h"

namespace veltribo {

// How a run ended, for its frontend to show.
struct Outcome {
  int status = 0;                     // the exit status (exit_status.h)
  std::optional<FatalError> fault;    // the fault that ended the game, if one did
  std::vector<std::string> notes;     // what a person needs to mend the fault
  std::vector<std::string> problems;  // each output that could not be completed
};

// As the desktop shows an outcome: the notes, then the fault's report on
// standard output (after asking for a key when waitForKey), then the problems.
void ShowOutcome(const Outcome& outcome, bool waitForKey);

// Says why Run::Prepare refused and returns the exit status: kExitUsage, or
// 128 + the signal's number, with nothing said, when a signal came while an
// input was awaited.
int ShowRefusal(const Error& refusal);

}  // namespace veltribo
