// Audio latency of a shot: from the moment the game writes the sound's
// registers to the moment its first audible sample is handed to the audio
// device, plus the device buffer it then waits behind. Run it with a real
// device, or with SDL_AUDIODRIVER=dummy or disk, which call back in real time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <thread>

#include "frontends/sdl/sdl_audio.h"

namespace {

using veltribo::SdlAudio;
using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kShot[15][2] = {{0xB0, 0x0D}, {0x20, 0x01}, {0x23, 0x01}, {0x40, 0x12},
                                       {0x43, 0x00}, {0x60, 0xF5}, {0x63, 0xF5}, {0x80, 0x27},
                                       {0x83, 0x27}, {0xA0, 0x81}, {0xBD, 0x00}, {0xC0, 0x0C},
                                       {0xE0, 0x00}, {0xE3, 0x00}, {0xB0, 0x2D}};
constexpr int kAudible = 64;  // about -54 dBFS

void BM_ShotLatency(benchmark::State& state) {
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Set by the audio thread: when the first loud sample left, in nanoseconds
  // of the steady clock, and how far into its buffer it was.
  std::atomic<std::int64_t> heardAt{0};
  std::atomic<bool> armed{false};
  SdlAudio::Config config;
  config.bufferFrames = static_cast<int>(state.range(0));
  const int rate = SdlAudio::sampleRate();
  config.tap = [&](std::span<const std::int16_t> out, std::uint64_t, veltribo::fm::AudioTime when) {
    if (!armed.load(std::memory_order_acquire)) return;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i] > kAudible || out[i] < -kAudible) {
        // The buffer is handed over when the callback returns; the sample
        // plays i samples into it.
        const auto handed = Clock::now() + std::chrono::nanoseconds(
                                               static_cast<std::int64_t>(1e9 * double(i) / rate));
        (void)when;
        heardAt.store(handed.time_since_epoch().count(), std::memory_order_release);
        armed.store(false, std::memory_order_release);
        return;
      }
    }
  };
  auto opened = SdlAudio::Open(config);
  if (!opened) {
    state.SkipWithError(opened.message().c_str());
    return;
  }
  auto audio = std::move(*opened);
  const double deviceBuffer = double(audio->bufferFrames()) / audio->sampleRate();
  double worst = 0, total = 0;
  int shots = 0;
  for (auto _ : state) {
    // Start from silence, at a random point of the device's buffer cycle.
    audio->Write(0xB0, 0x0D);
    audio->Write(0x43, 0x3F);
    std::this_thread::sleep_for(std::chrono::milliseconds(150 + (shots * 7) % 13));
    heardAt.store(0);
    armed.store(true, std::memory_order_release);
    const auto fired = Clock::now();
    for (const auto& w : kShot) audio->Write(w[0], w[1]);
    audio->EndPass();
    while (armed.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::microseconds(50));
    const double toDevice =
        std::chrono::duration<double>(Clock::duration(heardAt.load()) - fired.time_since_epoch()).count();
    const double latency = toDevice + deviceBuffer;
    state.SetIterationTime(latency);
    worst = std::max(worst, latency);
    total += latency;
    ++shots;
  }
  state.counters["mean_ms"] = 1e3 * total / shots;
  state.counters["worst_ms"] = 1e3 * worst;
  state.counters["device_buffer_ms"] = 1e3 * deviceBuffer;
  state.counters["frames"] = audio->bufferFrames();
}
BENCHMARK(BM_ShotLatency)->Arg(256)->Arg(512)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
