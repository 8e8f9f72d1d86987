#pragma once

namespace veltribo {

// SIGINT, SIGTERM and SIGHUP end a run as Esc does: the first is noted and
// the run ends at the next pass boundary with every output complete; a second
// ends the program at once with status 128 + its number, after removing every
// temporary output file, so the old files stay as they were. SIGPIPE is
// ignored: a reader that goes away is a write error with its reason.
void InstallStopSignals();

// The signal that asked the run to end, or 0.
int StopSignal();

}  // namespace veltribo
