// One pass of the game at rest, in full flight and in the worst case it can
// reach, beside copying the 64000-byte screen once: the reference the worst
// case is held to, measured in the same run.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "frontends/run/machine_host.h"
#include "frontends/trace/trace.h"
#include "game/game.h"

namespace {

using namespace veltribo;

// The game as the headless runner has it: the data files from disk and the
// AdLib card behind the FM ports.
struct RealGame {
  fm::AdlibCard card;
  MachineHost host{VELTRIBO_DATA_DIR, card};
  Game game{host};
  RealGame() {
    game.OverrideSeed(4242);
    game.StartUp();
  }
  GameState& s() { return game.state; }
  void Press(const std::string& key) { game.services().keyboard().Push(key); }
  void Passes(int n) {
    for (int i = 0; i < n; ++i) game.RunPass();
  }
};

// Flying north-east at the capped thrust, the world scrolling under the ship.
void IntoFullFlight(RealGame& g) {
  g.Press(keys::kUp);
  g.Press(keys::kRight);
  g.Passes(400);
}

void BM_ScreenCopy(benchmark::State& state) {
  RealGame g;
  std::array<std::uint8_t, kScreenBytes> copy{};
  for (auto _ : state) {
    std::memcpy(copy.data(), g.game.screen().pixels.data(), kScreenBytes);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}

void BM_PassAtRest(benchmark::State& state) {
  RealGame g;
  g.Passes(10);
  for (auto _ : state) g.game.RunPass();
}

void BM_PassFullFlight(benchmark::State& state) {
  RealGame g;
  IntoFullFlight(g);
  for (auto _ : state) g.game.RunPass();
  if (g.s().throttle != 2 || g.s().thrustNorth < 0.4f) state.SkipWithError("not in full flight");
}

// Every pass fires (Down with the energy refilled), so FireShot wipes all 100
// shots of a full ring and the sound effect is read and played; UpdateShots
// then moves and draws all of them, six puffs trail the two ships, both world
// sprites are put and the opponent is drawn. The sprites and the opponent are
// set back on the screen before each pass, as the flight would carry them off.
void BM_PassWorstCase(benchmark::State& state) {
  RealGame g;
  IntoFullFlight(g);
  GameState& s = g.s();
  for (int i = 1; i <= kShotSlots; ++i) {
    s.shotX[i] = static_cast<float>(20 + (i * 37) % 260);
    s.shotY[i] = static_cast<float>(20 + (i * 53) % 160);
    s.shotHeading[i] = static_cast<float>(1 + i % 8);
  }
  s.shotCount = kShotSlots;
  s.shotCursor = 50;
  for (int i = 1; i <= kMaxPuffs; ++i) s.puffAge[i] = static_cast<float>(i * 30);
  for (auto _ : state) {
    s.starX[1] = 40, s.starY[1] = 30;    // dglibi in its put zone
    s.starX[2] = 150, s.starY[2] = 100;  // dgbisc in its put zone
    s.foeX = 200, s.foeY = 60;           // the opponent wholly on the screen
    s.energy = 100;
    g.Press(keys::kDown);
    g.game.RunPass();
  }
  if (s.shotCount != kShotSlots || s.puffCount != kMaxPuffs)
    state.SkipWithError("not the worst case");
}

// The flight a player who holds Down has: every pass tries to fire, so a shot
// leaves whenever the energy allows (one every hundred passes once the first
// charge is spent), the ring of 100 shots is full and every one is moved and
// drawn, six puffs trail the two ships and the ship turns now and then. The
// first 12,000 passes fill the ring; the figure is passes per second.
void BM_PassFiringFlight(benchmark::State& state) {
  RealGame g;
  IntoFullFlight(g);
  std::uint64_t pass = 0;
  auto step = [&] {
    ++pass;
    g.Press(pass % 700 == 0 ? keys::kRight : keys::kDown);
    g.game.RunPass();
  };
  while (pass < 12000) step();
  for (auto _ : state) step();
  state.counters["passes_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  if (g.s().shotCount != kShotSlots || g.s().puffCount != kMaxPuffs)
    state.SkipWithError("not a full ring");
}

// The same flight with --trace: each pass and its trace line, formed as the
// run forms it into the string it keeps (the write to the file left out).
void BM_PassFiringTraced(benchmark::State& state) {
  RealGame g;
  IntoFullFlight(g);
  std::uint64_t pass = 0;
  std::string line;
  auto step = [&] {
    ++pass;
    g.Press(pass % 700 == 0 ? keys::kRight : keys::kDown);
    g.game.RunPass();
    line.clear();
    AppendTraceLine(line, pass, g.s());
    benchmark::DoNotOptimize(line.data());
  };
  while (pass < 12000) step();
  for (auto _ : state) step();
  if (g.s().shotCount != kShotSlots) state.SkipWithError("not a full ring");
}

BENCHMARK(BM_ScreenCopy);
BENCHMARK(BM_PassAtRest);
BENCHMARK(BM_PassFullFlight);
BENCHMARK(BM_PassWorstCase);
BENCHMARK(BM_PassFiringFlight);
BENCHMARK(BM_PassFiringTraced);

}  // namespace

BENCHMARK_MAIN();
