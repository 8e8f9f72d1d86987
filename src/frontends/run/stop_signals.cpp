#include "frontends/run/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "io/output_file.h"

namespace veltribo {
namespace {

std::atomic<int> gStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int signal) {
  int expected = 0;
  if (gStopSignal.compare_exchange_strong(expected, signal)) return;
  RemoveOpenTempFiles();
  ::_exit(128 + signal);
}

// Every signal whose default ends the program without a core dump of a
// fault in it: each ends a run as Esc does, so none leaves a temporary file.
constexpr int kStopSignals[] = {
    SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
};

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kStopSignals) {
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

}  // namespace veltribo
