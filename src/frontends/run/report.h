#pragma once

#include <memory>

#include "platform/errors.h"

namespace veltribo {

// True when the report can ask for a key: standard input and output both a terminal.
bool ConsoleIsInteractive();
// True when standard error is a terminal: a person reads it as it comes.
bool ErrorsReachAPerson();

// The console's "Hit any key": the terminal in raw mode for as long as this
// lives, keys typed before it dropped after a short pause.
class ConsoleKeyWait {
 public:
  explicit ConsoleKeyWait(bool interactive);
  ~ConsoleKeyWait();
  ConsoleKeyWait(const ConsoleKeyWait&) = delete;
  ConsoleKeyWait& operator=(const ConsoleKeyWait&) = delete;

  // True once a key has been typed on the console; never waits.
  bool KeyTyped();
  // Waits for a key on the console.
  void Wait();

 private:
  bool interactive_;
  bool raw_ = false;
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

// The prompt the console showed under a report.
inline constexpr const char* kHitAnyKey = "Hit any key to return to system";

// Prints the error report on standard output; when waitForKey, asks for a key
// first, as the console did.
void PrintFatalReport(const FatalError& error, bool waitForKey);

}  // namespace veltribo
