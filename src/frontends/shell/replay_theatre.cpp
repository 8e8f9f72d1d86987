#include "frontends/shell/replay_theatre.h"

#include <algorithm>

#include "frontends/run/machine_host.h"

namespace veltribo {

// The data files as the run reads them; the FM ports lead nowhere (the game
// only writes them, and reads a fixed status back).
class ReplayTheatre::SilentHost : public Host {
 public:
  explicit SilentHost(const std::string& dataDir) : files_(dataDir, card_) {}
  double SecondsSinceMidnight() override { return files_.SecondsSinceMidnight(); }
  OpenResult OpenFile(std::string_view name) override { return files_.OpenFile(name); }
  void PortOut(std::uint16_t, std::uint8_t) override {}
  std::uint8_t PortIn(std::uint16_t port) override { return card_.In(port); }

 private:
  fm::AdlibCard card_;
  MachineHost files_;
};

struct ReplayTheatre::Kept {
  Game game;
  KeyTrack::Cursor at;
  std::uint64_t pass;
};

ReplayTheatre::ReplayTheatre(KeyTrack track, double seed, const std::string& dataDir,
                             std::optional<std::uint64_t> frames)
    : track_(std::move(track)), host_(std::make_unique<SilentHost>(dataDir)), frames_(frames) {
  builder_.reset(new Kept{Game(*host_), KeyTrack::Cursor(track_), 0});
  builder_->game.OverrideSeed(seed);
  try {
    builder_->game.StartUp();
  } catch (...) {
    // The run started up, so this one does as well; should it not, there is
    // only pass 0 to show.
  }
  kept_.push_back(std::make_unique<Kept>(*builder_));
  if (frames_ && *frames_ == 0) builder_.reset(), ends_ = true;
  viewKept_ = std::make_unique<Kept>(*kept_.front());
  view_ = &viewKept_->game;
}

ReplayTheatre::~ReplayTheatre() = default;

// One pass as the run flies it: the script's keys for it, then the pass.
// False when the game ended in it.
bool ReplayTheatre::Fly(Game& game, KeyTrack::Cursor& at, std::uint64_t pass, bool* fault) {
  for (auto k = at.Peek(); k && k->pass <= pass; at.Next(), k = at.Peek())
    if (k->pass == pass) game.services().keyboard().Push(k->key);
  try {
    game.RunPass();
  } catch (const ProgramEnd&) {
    return false;
  } catch (const FatalError&) {
    if (fault) *fault = true;
    return false;
  }
  return true;
}

bool ReplayTheatre::Build(std::uint64_t passes) {
  for (; builder_ && passes > 0; --passes) {
    Kept& b = *builder_;
    // Without an end of its own, the replay ends with the script's last key.
    if (!frames_ && !b.at.Peek()) {
      builder_.reset();
      break;
    }
    // The pass that ends the game leaves nothing to show: the one before is the last.
    if (!Fly(b.game, b.at, b.pass + 1, &faults_)) {
      ends_ = true;
      builder_.reset();
      break;
    }
    builtTo_ = ++b.pass;
    if (b.pass % kKeptEvery == 0) kept_.push_back(std::make_unique<Kept>(b));
    if (frames_ && b.pass >= *frames_) {
      ends_ = true;
      builder_.reset();
    }
  }
  return !built();
}

void ReplayTheatre::Show(std::uint64_t pass) {
  pass = std::min(pass, builtTo_);
  if (pass < viewPass_ || pass - viewPass_ > kKeptEvery) {
    // The kept state at or before the pass.
    const auto after = std::upper_bound(kept_.begin(), kept_.end(), pass,
                                        [](std::uint64_t p, const auto& k) { return p < k->pass; });
    const Kept& from = **(after - 1);
    if (from.pass > viewPass_ || pass < viewPass_) {
      viewKept_ = std::make_unique<Kept>(from);
      view_ = &viewKept_->game;
      viewPass_ = from.pass;
    }
  }
  while (viewPass_ < pass) Fly(*view_, viewKept_->at, ++viewPass_);
}

std::size_t ReplayTheatre::bytesKept() const {
  std::size_t bytes = 0;
  for (const auto& k : kept_) {
    bytes += sizeof(Kept);
    for (const auto& s : k->game.state.oplChannelRegs) bytes += s.capacity();
    for (const auto& s : k->game.state.sfxLines) bytes += s.capacity();
  }
  return bytes;
}

}  // namespace veltribo
