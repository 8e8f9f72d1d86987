#pragma once

namespace veltribo {

// Every signal that would end the program quietly (INT, TERM, HUP, QUIT,
// USR1, ...) ends a run as Esc does: the first is noted and the run ends at
// the next pass boundary with every output complete; a second ends the
// program at once with status 128 + its number, after removing every
// temporary output file, so the old files stay as they were. A signal that
// was ignored when the program started stays ignored. SIGPIPE and SIGXFSZ are
// ignored: a reader that goes away or a file size limit is a write error with
// its reason.
void InstallStopSignals();

// The signal that asked the run to end, or 0.
int StopSignal();

}  // namespace veltribo
