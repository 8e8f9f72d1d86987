#include "soak.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>

#include "formats/data_files.h"
#include "support/invariants.h"

namespace veltribo::soak {
namespace {

// The data files read once into memory; the FM ports only counted, so that
// nothing of the host grows over the run.
class SoakHost : public Host {
 public:
  explicit SoakHost(const std::string& dataDir) {
    for (const char* name : kDataFiles) {
      std::ifstream in(dataDir + "/" + name, std::ios::binary);
      if (in) files_[name].assign(std::istreambuf_iterator<char>(in), {});
    }
  }
  const std::vector<std::uint8_t>* File(const std::string& name) const {
    auto it = files_.find(name);
    return it == files_.end() ? nullptr : &it->second;
  }

  double SecondsSinceMidnight() override { return 0; }
  OpenResult OpenFile(std::string_view name) override {
    auto it = files_.find(name);
    if (it == files_.end()) return {OpenStatus::kFileNotFound, nullptr, {}};
    ++opens;
    return {OpenStatus::kOk, std::make_unique<View>(it->second), {}};
  }
  void PortOut(std::uint16_t, std::uint8_t) override { ++portOuts; }
  std::uint8_t PortIn(std::uint16_t) override { return 0x06; }

  std::uint64_t opens = 0, portOuts = 0;

 private:
  class View : public InputFile {
   public:
    explicit View(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
      const std::size_t n = std::min(size, bytes_.size() - pos_);
      if (n) std::memcpy(buffer, bytes_.data() + pos_, n);
      pos_ += n;
      return n;
    }

   private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t pos_ = 0;
  };
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> files_;
};

// A game with guard words on both sides, so that a stray write past the
// object (the screen sits inside it) shows up as a changed guard.
struct GuardedGame {
  static constexpr std::uint64_t kGuard = 0xA5C3'5A3C'DEAD'BEEFull;
  explicit GuardedGame(Host& host) : game(host) {
    before.fill(kGuard);
    after.fill(kGuard);
  }
  bool GuardsIntact() const {
    for (auto g : before)
      if (g != kGuard) return false;
    for (auto g : after)
      if (g != kGuard) return false;
    return true;
  }
  std::array<std::uint64_t, 256> before;
  Game game;
  std::array<std::uint64_t, 256> after;
};

// Seeded keys that hold a heading, turn, start the engine, fire in bursts and
// now and then fill the keyboard buffer with a flurry.
class KeyPlan {
 public:
  explicit KeyPlan(std::uint64_t seed) : rng_(seed) {}

  template <typename F>
  void KeysFor(F&& push) {
    if (!planned_.empty()) {
      push(planned_.back());
      planned_.pop_back();
      return;
    }
    if (hold_ > 0) {
      --hold_;
      return;
    }
    static const std::string kOthers[] = {"a", " ", "\r", "z", std::string{'\0', 'G'}};
    const int roll = Uniform(0, 99);
    if (roll < 30) {
      hold_ = Uniform(1, 400);
    } else if (roll < 55) {
      Plan(Uniform(0, 1) ? keys::kLeft : keys::kRight, Uniform(1, 4));
    } else if (roll < 77) {
      Plan(keys::kDown, Uniform(1, 30));
    } else if (roll < 82) {
      push(keys::kUp);
    } else if (roll < 92) {
      // Several keys in one pass: they wait in the buffer, and past 15 are lost.
      static const std::string* const kAny[] = {&keys::kUp, &keys::kDown, &keys::kLeft,
                                                &keys::kRight, &kOthers[0]};
      for (int n = Uniform(2, 20); n > 0; --n) push(*kAny[Uniform(0, 4)]);
    } else {
      push(kOthers[Uniform(0, 4)]);
    }
  }

 private:
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  void Plan(const std::string& key, int times) { planned_.assign(times, key); }

  std::mt19937_64 rng_;
  std::vector<std::string> planned_;
  int hold_ = 0;
};

long CurrentRssKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The high-water mark as the kernel reports it now: the rusage figure is
// brought up to date only now and then, and can lag the current size.
long PeakRssKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::max(std::stol(line.substr(6)), CurrentRssKb());
  return CurrentRssKb();
}

}  // namespace

SoakResult RunSoak(const std::string& dataDir, std::uint64_t passes, std::uint64_t seed,
                   const std::function<void(std::uint64_t)>& progress) {
  SoakResult r;
  SoakHost host(dataDir);
  const auto* sfx = host.File(kSoundFile);
  if (!sfx) {
    r.failure = std::string("no ") + kSoundFile + " in " + dataDir;
    return r;
  }
  auto guarded = std::make_unique<GuardedGame>(host);
  Game& game = guarded->game;
  game.OverrideSeed(static_cast<double>(seed % 86400));
  const auto started = std::chrono::steady_clock::now();
  try {
    game.StartUp();
  } catch (const FatalError& e) {
    r.failure = std::string("start-up failed: ") + e.message() + " (" + e.detail + ")";
    return r;
  }
  auto fixed = std::make_unique<testing::Fixed>();
  fixed->startState = game.state;
  fixed->sfxItems = testing::SfxLinesOf({reinterpret_cast<const char*>(sfx->data()), sfx->size()});

  KeyPlan plan(seed);
  KeyboardQueue& keyboard = game.services().keyboard();
  const std::uint64_t warmUp = std::max<std::uint64_t>(passes / 100, 1);
  for (std::uint64_t pass = 1; pass <= passes; ++pass) {
    plan.KeysFor([&](const std::string& key) {
      ++r.keysQueued;
      if (!keyboard.Push(key)) ++r.keysDropped;
    });
    const float heading = game.state.shipHeading;
    try {
      game.RunPass();
    } catch (const FatalError& e) {
      r.failure = "pass " + std::to_string(pass) + ": fault " + e.message() + " (" + e.detail + ")";
      return r;
    } catch (const ProgramEnd&) {
      r.failure = "pass " + std::to_string(pass) + ": the game ended";
      return r;
    }
    if (game.state.shipHeading != heading) ++r.turns;
    std::string broken = testing::CheckInvariants(game.state, *fixed);
    // Around the screen: the members of the services next to it keep their values.
    if (broken.empty() && !game.screen().graphicsMode) broken = "the screen left graphics mode";
    if (broken.empty() && !guarded->GuardsIntact()) broken = "a write outside the game object";
    if (broken.empty() && game.services().foregroundColour() != 7)
      broken = "the foreground colour changed";
    if (broken.empty() && keyboard.size() > KeyboardQueue::kCapacity)
      broken = "the keyboard buffer overflowed";
    if (!broken.empty()) {
      r.failure = "pass " + std::to_string(pass) + ": " + broken;
      return r;
    }
    const GameState& s = game.state;
    for (int i = 1; i <= kMaxStars; ++i)
      r.maxStar = std::max({r.maxStar, std::fabs(s.starX[i]), std::fabs(s.starY[i])});
    for (int i = 1; i <= s.shotCount; ++i)
      r.maxShot = std::max({r.maxShot, std::fabs(s.shotX[i]), std::fabs(s.shotY[i])});
    r.maxFoe = std::max({r.maxFoe, std::fabs(s.foeX), std::fabs(s.foeY)});
    for (int i = 1; i <= kMaxPuffs; ++i)
      r.maxPuff = std::max({r.maxPuff, std::fabs(s.puffX[i]), std::fabs(s.puffY[i])});
    r.passes = pass;
    if (pass == warmUp) r.rssAfterWarmUpKb = CurrentRssKb();
    if (progress && pass % 65536 == 0) progress(pass);
  }
  r.shots = host.opens - 4;  // the four image files were opened at start-up
  if (host.portOuts != r.shots * 30) r.failure = "a shot without its fifteen register writes";
  r.rssAtEndKb = CurrentRssKb();
  r.peakRssKb = PeakRssKb();
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return r;
}

}  // namespace veltribo::soak
