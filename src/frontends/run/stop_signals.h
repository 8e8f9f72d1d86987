#pragma once

#include <vector>

namespace veltribo {

// Every signal whose default would end the program (INT, TERM, HUP, QUIT,
// USR1, the real-time ones, ...) ends a run as Esc does: the first is noted,
// every wait of the machine's ends (a pipe that stays silent, a reader that
// does not come) and the run ends at the next pass boundary with every output
// complete; a second ends the program at once with status 128 + its number,
// after removing every temporary output file, so the old files stay as they
// were. A signal that was ignored when the program started stays ignored.
// SIGPIPE and SIGXFSZ are ignored: a reader that goes away or a file size
// limit is a write error with its reason. The faults of the program itself
// (SEGV, BUS, FPE, ILL, ABRT, TRAP, SYS) keep their default.
void InstallStopSignals();

// The signals InstallStopSignals handles, where this system has signals.
std::vector<int> StopSignalNumbers();

// The signal that asked the run to end, or 0.
int StopSignal();

// While one is alive, a second signal waits: it ends the program only once
// the span is over. For the few steps that must all happen or none (the
// finished outputs taking the old ones' places), so that a second signal
// never leaves some outputs new and others old.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;
};

}  // namespace veltribo
