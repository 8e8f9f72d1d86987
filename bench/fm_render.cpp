// How fast the emulated chip renders the shot sound with each core: seconds
// of sound per CPU second at the chip's own rate (SDL converts it to the
// device's), with and without the volume stage.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fm/opl_chip.h"

namespace {

using veltribo::fm::ChipCore;
using veltribo::fm::OplChip;

// A short bright two-operator sound on channel 0, written as the game does.
void Shot(OplChip& chip) {
  static constexpr std::uint8_t kWrites[15][2] = {
      {0xB0, 0x0D}, {0x20, 0x01}, {0x23, 0x01}, {0x40, 0x12}, {0x43, 0x00},
      {0x60, 0xF5}, {0x63, 0xF5}, {0x80, 0x27}, {0x83, 0x27}, {0xA0, 0x81},
      {0xBD, 0x00}, {0xC0, 0x0C}, {0xE0, 0x00}, {0xE3, 0x00}, {0xB0, 0x2D}};
  for (const auto& w : kWrites) chip.Write(w[0], w[1]);
}

void BM_ShotSound(benchmark::State& state) {
  constexpr int rate = OplChip::kNativeRate;
  const int frames = static_cast<int>(state.range(0));
  const auto core = static_cast<ChipCore>(state.range(2));
  OplChip chip(core);
  state.SetLabel(std::string(veltribo::fm::kChipCoreNames[static_cast<int>(core)]));
  chip.SetGain(state.range(1) / 100.0);
  std::vector<std::int16_t> buffer(static_cast<std::size_t>(frames));
  std::int64_t samples = 0;
  int sinceShot = 0;
  for (auto _ : state) {
    // A new shot every 0.3 s keeps the channel sounding.
    if (sinceShot <= 0) {
      Shot(chip);
      sinceShot = rate * 3 / 10;
    }
    chip.Render(buffer);
    benchmark::DoNotOptimize(buffer.data());
    samples += frames;
    sinceShot -= frames;
  }
  state.counters["sound_s_per_cpu_s"] =
      benchmark::Counter(static_cast<double>(samples) / rate, benchmark::Counter::kIsRate);
  state.counters["buffer_us_budget"] = 1e6 * frames / rate;
}
// Arguments: frames per buffer, gain in hundredths, core (0 exact, 1 fast).
BENCHMARK(BM_ShotSound)
    ->Args({256, 100, 0})
    ->Args({256, 506, 0})
    ->Args({512, 506, 0})
    ->Args({256, 100, 1})
    ->Args({256, 506, 1})
    ->Args({512, 506, 1});

}  // namespace

BENCHMARK_MAIN();
