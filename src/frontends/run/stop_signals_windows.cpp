// Windows has no SIGINT or SIGHUP to catch: Ctrl+C, Ctrl+Break and closing the
// console come to a handler on a thread of their own, and end a run as the
// signals do elsewhere.
#include <windows.h>

#include <atomic>
#include <csignal>

#include "frontends/run/stop_signals.h"
#include "io/machine.h"
#include "io/output_file.h"

namespace veltribo {
namespace {

std::atomic<int> gStopSignal{0};

// 0: not held; -1: held, no second event came; N: held, one did (as signal N).
std::atomic<int> gHeld{0};

// SIGHUP's number elsewhere, for the same exit status.
constexpr int kHangUp = 1;

// How long the console's closing may wait for the run to finish its outputs:
// Windows ends the program itself a few seconds after the event.
constexpr DWORD kCloseWaitMs = 4000;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const bool closing = event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT;
  // Ctrl+C and Break as SIGINT; a closed console, a logoff or a shutdown as SIGHUP.
  const int signal = closing ? kHangUp : SIGINT;
  int expected = 0;
  if (gStopSignal.compare_exchange_strong(expected, signal)) {
    InterruptWaits();
    // The run ends at its next pass; returning from here would end the program now.
    if (closing) ::Sleep(kCloseWaitMs);
    return TRUE;
  }
  // Held: the span's end ends the program, on the run's own thread.
  int held = -1;
  if (gHeld.compare_exchange_strong(held, signal) || held > 0) {
    ::Sleep(kCloseWaitMs);
    return TRUE;
  }
  RemoveOpenTempFiles();
  ::ExitProcess(128 + signal);
}

}  // namespace

void InstallStopSignals() { ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

int StopSignal() { return gStopSignal.load(std::memory_order_relaxed); }

std::vector<int> StopSignalNumbers() { return {}; }

StopSignalsHeld::StopSignalsHeld() { gHeld.store(-1); }

StopSignalsHeld::~StopSignalsHeld() {
  if (const int signal = gHeld.exchange(0); signal > 0) {
    RemoveOpenTempFiles();
    ::ExitProcess(128 + signal);
  }
}

}  // namespace veltribo
