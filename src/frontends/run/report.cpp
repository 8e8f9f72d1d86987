#include "frontends/run/report.h"

#ifdef _WIN32
#include <conio.h>
#include <io.h>
#else
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "frontends/run/stop_signals.h"

namespace veltribo {

#ifdef _WIN32

// The console's keys come one at a time without echo here already.
bool ConsoleIsInteractive() { return ::_isatty(0) && ::_isatty(1); }
bool ErrorsReachAPerson() { return ::_isatty(2); }

struct ConsoleKeyWait::Saved {};

ConsoleKeyWait::ConsoleKeyWait(bool interactive) : interactive_(interactive) {
  if (!interactive_) return;
  // A short pause, then keys typed before the report are dropped.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  while (::_kbhit()) ::_getch();
}

ConsoleKeyWait::~ConsoleKeyWait() = default;

bool ConsoleKeyWait::KeyTyped() {
  if (!interactive_ || !::_kbhit()) return false;
  ::_getch();
  return true;
}

void ConsoleKeyWait::Wait() {
  if (!interactive_) return;
  // A stop (Ctrl+C, the console closed) ends the wait as a key would.
  while (StopSignal() == 0 && !KeyTyped())
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

#else

bool ConsoleIsInteractive() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }
bool ErrorsReachAPerson() { return ::isatty(STDERR_FILENO); }

struct ConsoleKeyWait::Saved {
  termios mode{};
};

ConsoleKeyWait::ConsoleKeyWait(bool interactive) : interactive_(interactive) {
  if (!interactive_) return;
  saved_ = std::make_unique<Saved>();
  raw_ = ::tcgetattr(STDIN_FILENO, &saved_->mode) == 0;
  if (raw_) {
    termios t = saved_->mode;
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
  }
  // A short pause, then keys typed before the report are dropped.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  if (raw_) ::tcflush(STDIN_FILENO, TCIFLUSH);
}

ConsoleKeyWait::~ConsoleKeyWait() {
  if (raw_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_->mode);
}

bool ConsoleKeyWait::KeyTyped() {
  if (!interactive_) return false;
  pollfd pfd{STDIN_FILENO, POLLIN, 0};
  if (::poll(&pfd, 1, 0) <= 0) return false;
  char c;
  return ::read(STDIN_FILENO, &c, 1) >= 0;
}

void ConsoleKeyWait::Wait() {
  if (!interactive_) return;
  // A signal ends the wait as a key would.
  while (StopSignal() == 0) {
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    if (::poll(&pfd, 1, 100) <= 0) continue;
    char c;
    if (::read(STDIN_FILENO, &c, 1) >= 0 || errno != EINTR) return;
  }
}

#endif

void PrintFatalReport(const FatalError& error, bool waitForKey) {
  std::fputs(FatalErrorReportText(error).c_str(), stdout);
  if (!waitForKey) {
    std::fflush(stdout);
    return;
  }
  std::fprintf(stdout, "\n%s", kHitAnyKey);
  std::fflush(stdout);
  {
    ConsoleKeyWait wait(true);
    wait.Wait();
  }
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

}  // namespace veltribo
