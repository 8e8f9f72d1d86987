#include "frontends/run/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "io/machine.h"
#include "io/output_file.h"

namespace veltribo {
namespace {

std::atomic<int> gStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// 0: signals are not held; -1: held, none came; N: held, signal N came.
std::atomic<int> gHeld{0};

[[noreturn]] void EndAtOnce(int signal) {
  RemoveOpenTempFiles();
  ::_exit(128 + signal);
}

void OnStopSignal(int signal) {
  int expected = 0;
  if (gStopSignal.compare_exchange_strong(expected, signal)) {
    InterruptWaits();
    return;
  }
  // Held (on whichever thread the signal came): the span ends the program.
  int held = -1;
  if (gHeld.compare_exchange_strong(held, signal) || held > 0) return;
  EndAtOnce(signal);
}

// A default that ignores the signal, stops the program or continues it: the
// only ones that do not end it.
bool DefaultLeavesTheProgram(int signal) {
  switch (signal) {
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
      return true;
    default:
      return false;
  }
}

// The program's own faults: a handler would go on in a state that cannot be
// trusted, so they end it (and dump its core) as they always do. SIGKILL
// cannot be caught. PIPE and XFSZ are write errors (below).
bool KeepsItsDefault(int signal) {
  switch (signal) {
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGABRT:
    case SIGTRAP:
    case SIGSYS:
    case SIGKILL:
    case SIGPIPE:
    case SIGXFSZ:
      return true;
    default:
      return false;
  }
}

// The highest signal number there is.
int LastSignal() {
#ifdef SIGRTMAX
  return SIGRTMAX;
#else
  return NSIG - 1;
#endif
}

}  // namespace

std::vector<int> StopSignalNumbers() {
  // Every number the system knows as a signal (the C library's own, such as
  // glibc's 32 and 33, it refuses), but for those above.
  std::vector<int> numbers;
  for (int signal = 1; signal <= LastSignal(); ++signal) {
    struct sigaction old {};
    if (DefaultLeavesTheProgram(signal) || KeepsItsDefault(signal) ||
        ::sigaction(signal, nullptr, &old) != 0)
      continue;
    numbers.push_back(signal);
  }
  return numbers;
}

void InstallStopSignals() {
  PrepareToInterruptWaits();
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : StopSignalNumbers()) {
    // One ignored when the program started (nohup, a background job) stays so.
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
  // A reader that goes away, or a file that reaches its size limit, is a
  // write error with its reason.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

int StopSignal() { return gStopSignal.load(std::memory_order_relaxed); }

StopSignalsHeld::StopSignalsHeld() { gHeld.store(-1); }

StopSignalsHeld::~StopSignalsHeld() {
  if (const int signal = gHeld.exchange(0); signal > 0) EndAtOnce(signal);
}

}  // namespace veltribo
