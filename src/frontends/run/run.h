#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fm/adlib_card.h"
#include "formats/key_script.h"
#include "frontends/config/options.h"
#include "frontends/run/machine_host.h"
#include "frontends/run/outcome.h"
#include "frontends/run/pass_observer.h"
#include "frontends/run/recorders.h"
#include "game/game.h"

namespace veltribo {

// One run of the game, the same for every frontend:
//   Prepare  the key script read, every output checked and opened;
//   Start    the game's start-up;
//   Step     one pass, with the key script around it, every recorder told;
//   Finish   every recorder completed, and the outcome: the exit status, the
//            fatal error and the errors of the outputs, for the frontend to show.
// A frontend adds only its drawing, its input (keyboard()) and its live sound
// (SetLiveSound), decides when passes happen, and shows the outcome.
class Run {
 public:
  explicit Run(const Options& options);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // The reason when the run must not start (ShowPrepareError says it). Nothing is
  // written until every output passed its checks.
  Status Prepare();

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

  // Completes every output. The status is 128 + the signal's number when a
  // signal ended the run.
  Outcome Finish();

  bool ended() const { return ended_; }
  // Whether the run has an end of its own: --frames, or Esc in the key script.
  bool endsByItself() const { return options_.frames.has_value() || scriptEnds_; }
  std::uint64_t passesDone() const { return pass_; }
  // The key script's keys while it plays (null: no script, or taken over).
  const KeyTrack* keyTrack() const { return script_ ? &script_->keys() : nullptr; }
  // The player takes over from the key script: no more of its keys, and no
  // end of its own but --frames.
  void TakeOver() {
    script_.reset();
    scriptEnds_ = false;
  }
  // The seed start-up used.
  double seedUsed() const { return game_.seedUsed(); }
  // Whether an output is written, and whether one streams (a pipe, a FIFO, -):
  // what was written there cannot be taken back.
  bool hasOutputs() const;
  bool streamsOutputs() const;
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
  void Tell(const PassEnd& end);
  void FlushStreams();
  void EndWith(std::optional<FatalError> fatal);

  const Options options_;
  fm::AdlibCard card_;
  MachineHost host_;
  Game game_;
  std::optional<KeyScriptPlayer> script_;
  Recorders recorders_;
  std::vector<PassObserver*> observers_;
  std::uint64_t pass_ = 0;
  bool ended_ = false;
  bool startedUp_ = false;   // the game's start-up done
  bool stepped_ = false;     // a pass begun
  bool scriptEnds_ = false;  // the key script gives Esc
  std::optional<FatalError> fatal_;
  int signal_ = 0;                      // the signal that ended the run
  std::vector<std::string> dataTried_;  // the folders searched in vain for the data
};

}  // namespace veltribo
