#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/game.h"
#include "frontends/common/desktop_host.h"
#include "frontends/common/key_script.h"
#include "frontends/common/options.h"
#include "png/gif_writer.h"

namespace veltribo {

// Told about each pass, e.g. to stamp FM register writes with it.
class PassObserver {
 public:
  virtual ~PassObserver() = default;
  virtual void BeforePass(std::uint64_t /*pass*/) {}
  virtual void AfterPass(std::uint64_t /*pass*/) {}
};

// Exit statuses of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFatal = 1;  // a fault ended the game: never reported as success
inline constexpr int kExitUsage = 2;  // a malformed command line or key script

// Drives one game for a frontend: start-up, then one pass at a time, with the
// key script, the recording and the trace around each pass.
class GameRunner {
 public:
  GameRunner(const Options& options, DesktopHost& host);
  ~GameRunner();
  GameRunner(const GameRunner&) = delete;
  GameRunner& operator=(const GameRunner&) = delete;

  // Reads the key script and opens the output files. On failure returns a
  // message for standard error; the game must not start.
  std::optional<std::string> Prepare();

  void AddObserver(PassObserver* observer) { observers_.push_back(observer); }

  // Start-up. Returns false if the game ended (a fault while loading).
  bool Start();
  // One pass. Returns false once the game has ended.
  bool Step();
  // Ends the game from outside (a closed window), as Esc would.
  void Stop();

  bool ended() const { return ended_; }
  std::uint64_t passesDone() const { return pass_; }
  const std::optional<FatalError>& fatal() const { return fatal_; }
  Game& game() { return game_; }
  KeyboardQueue& keyboard() { return game_.services().keyboard(); }

  // Writes the screenshot if one was asked for; returns the exit status and
  // sets *problem when an output could not be written.
  int Finish(std::string* problem);

 private:
  void Record(std::uint64_t pass, const std::string& key);
  void Trace(std::uint64_t pass);
  void EndWith(std::optional<FatalError> fatal);

  const Options& options_;
  Game game_;
  std::optional<KeyScriptPlayer> script_;
  std::optional<double> scriptSeed_;
  std::FILE* record_ = nullptr;
  std::FILE* trace_ = nullptr;
  ScreenRecording gif_;
  std::vector<PassObserver*> observers_;
  std::uint64_t pass_ = 0;
  bool ended_ = false;
  std::optional<FatalError> fatal_;
  std::string outputProblem_;
};

// Reads a whole (small) text file; nullopt and *error when it cannot.
std::optional<std::string> ReadTextFile(const std::string& path, std::string* error);

// Prints the error report on standard output; when standard input and output
// are both a terminal, asks for a key first as the console did.
void PrintFatalReport(const FatalError& error, bool waitForKey);
bool ConsoleIsInteractive();

}  // namespace veltribo
