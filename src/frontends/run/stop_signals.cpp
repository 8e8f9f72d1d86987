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

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

int StopSignal() { return gStopSignal.load(std::memory_order_relaxed); }

}  // namespace veltribo
