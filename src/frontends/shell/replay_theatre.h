#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/key_track.h"
#include "game/game.h"
#include "platform/pass_rate.h"

namespace veltribo {

// What a seek in a replay needs, kept as the replay opens: a second game
// flies the key script ahead of the one watched and keeps its whole state
// (GameState, screen, keyboard, random numbers) and where the key track stands
// every kKeptEvery passes. A pass is then shown by taking the kept state
// before it and flying on to it, which gives the same state and screen as
// the pass reached by playing through: the game is the same, only copied.
// The work is done in slices (Build), so that it goes on between frames in
// the window and the page alike. Its games are heard by no one.
class ReplayTheatre {
 public:
  static constexpr std::uint64_t kKeptEvery = 8 * kPassesPerSecond;

  // `track`: the key script's keys, sorted.
  ReplayTheatre(KeyTrack track, double seed, const std::string& dataDir,
                std::optional<std::uint64_t> frames);
  ~ReplayTheatre();
  ReplayTheatre(const ReplayTheatre&) = delete;
  ReplayTheatre& operator=(const ReplayTheatre&) = delete;

  // Flies the kept states on by up to `passes` passes; false once all are kept.
  bool Build(std::uint64_t passes);
  bool built() const { return !builder_; }
  // The furthest pass kept states reach.
  std::uint64_t builtTo() const { return builtTo_; }
  // The replay's last pass that shows, once built: the pass before the one
  // that ends the game, --frames, or the script's last key when nothing ends it.
  std::optional<std::uint64_t> lastPass() const {
    return built() ? std::optional(builtTo_) : std::nullopt;
  }
  // Whether the replay ends the game after its last pass (Esc, a fault,
  // --frames), rather than going on without keys.
  bool ends() const { return ends_; }
  // Whether what ends it is a fault, whose report the run then shows.
  bool faults() const { return faults_; }

  // Brings the view to `pass` (at most builtTo()).
  void Show(std::uint64_t pass);
  std::uint64_t shown() const { return viewPass_; }
  const Screen& screen() const { return view_->screen(); }
  const GameState& state() const { return view_->state; }
  // The memory the kept states take.
  std::size_t bytesKept() const;
  std::size_t statesKept() const { return kept_.size(); }

 private:
  class SilentHost;
  struct Kept;
  static bool Fly(Game& game, KeyTrack::Cursor& at, std::uint64_t pass, bool* fault = nullptr);

  const KeyTrack track_;
  std::unique_ptr<SilentHost> host_;
  std::vector<std::unique_ptr<Kept>> kept_;
  std::unique_ptr<Kept> builder_;  // null once every state is kept
  std::optional<std::uint64_t> frames_;
  std::uint64_t builtTo_ = 0;
  bool ends_ = false;
  bool faults_ = false;
  std::unique_ptr<Kept> viewKept_;  // the view and its place in the track
  Game* view_ = nullptr;
  std::uint64_t viewPass_ = 0;
};

}  // namespace veltribo
