#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fm/adlib_card.h"
#include "formats/key_script.h"
#include "frontends/run/desktop_host.h"
#include "frontends/run/options.h"
#include "game/game.h"
#include "io/image_outputs.h"
#include "io/output_file.h"

namespace veltribo {

// Told about each pass, e.g. to record the screen after it.
class PassObserver {
 public:
  virtual ~PassObserver() = default;
  virtual void BeforePass(std::uint64_t /*pass*/) {}
  virtual void AfterPass(std::uint64_t /*pass*/, const Screen& /*screen*/) {}
};

// One run of the game, the same for every frontend:
//   Prepare  the key script read, every output checked and opened;
//   Start    the game's start-up;
//   Step     one pass, with the key script, the recording, the trace and the
//            FM chip's outputs around it;
//   Finish   the outputs completed, the report printed, the exit status.
// A frontend adds only its drawing, its input (keyboard()) and its live sound
// (SetLiveSound), and decides when passes happen.
class Run {
 public:
  explicit Run(const Options& options);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // False when the run must not start: the reason is on standard error and the
  // exit status is kExitUsage. Nothing is written until every output passed
  // its checks.
  bool Prepare();
  // The exit status when Prepare refused: kExitUsage, or 128 + the signal's
  // number when a signal came while an input was awaited.
  int RefusedStatus() const;

  // The chip heard live, if the frontend has an audio device.
  void SetLiveSound(fm::LiveOutput* live) { card_.SetLive(live); }
  // The volume heard and recorded from now on, 0..100 (e.g. for window keys).
  void SetVolume(int volume) { card_.SetVolume(volume); }
  int volume() const { return card_.volume(); }
  void AddObserver(PassObserver* observer) { observers_.push_back(observer); }

  // Start-up. False if the game ended (a fault while loading).
  bool Start();
  // One pass. False once the game has ended.
  bool Step();
  // Ends the game from outside (a closed window), as Esc would.
  void Stop();

  // How the report of a fault is shown by Finish.
  enum class Report {
    kConsole,    // printed, then a key waited for when the console is interactive
    kPrintOnly,  // printed; the frontend shows it its own way
  };
  // Completes every output and prints the report and any problem. Returns the
  // exit status: 128 + the signal's number when a signal ended the run.
  int Finish(Report report);

  bool ended() const { return ended_; }
  std::uint64_t passesDone() const { return pass_; }
  const std::optional<FatalError>& fatal() const { return fatal_; }
  KeyboardQueue& keyboard() { return game_.services().keyboard(); }
  const Screen& screen() const { return game_.screen(); }
  const GameState& state() const { return game_.state; }
  const Options& options() const { return options_; }
  // The folder the data files are read from once prepared ("": the current one).
  const std::string& dataDir() const { return host_.dataDir(); }

 private:
  void FindData();
  Status ReadKeyScript();
  Status CheckOutputs() const;
  Status OpenOutputs();
  void FlushStreams();
  int Conclude(Report report, const std::string& problem);
  void Commit(std::optional<OutputFile>& out, std::string& problem);
  void Record(std::uint64_t pass, const std::string& key);
  void Trace(std::uint64_t pass);
  void EndWith(std::optional<FatalError> fatal);
  void AfterPass(std::uint64_t pass);

  const Options options_;
  fm::AdlibCard card_;
  DesktopHost host_;
  Game game_;
  std::optional<KeyScriptPlayer> script_;
  std::optional<OutputFile> record_;
  std::optional<OutputFile> trace_;
  std::string traceLine_;  // kept from pass to pass, so that a line allocates nothing
  std::optional<OutputFile> oplLog_;
  std::optional<OutputFile> wav_;
  std::optional<OutputFile> gifFile_;
  ScreenRecording gif_;
  std::vector<PassObserver*> observers_;
  std::uint64_t pass_ = 0;
  bool ended_ = false;
  bool startedUp_ = false;  // the game's start-up done
  bool stepped_ = false;    // a pass begun
  std::optional<FatalError> fatal_;
  int signal_ = 0;                      // the signal that ended the run
  std::vector<std::string> dataTried_;  // the folders searched in vain for the data
};

}  // namespace veltribo
