// Whether the live chip keeps real time: the window's audio output (SdlAudio,
// SDL's dummy device unless SDL_AUDIODRIVER says otherwise, which asks for
// its buffers at the device's pace) with a shot every 0.3 s from another
// thread, for SECONDS. Each buffer's render time, from the device's request
// to the buffer's return, against the buffer's own length: the margin is
// that length over the worst render time, and a buffer later than its length
// would be a gap in the sound. Run it where the load is, e.g. on two cores
// beside two busy loops:
//   taskset -c 0,1 build/bench/bench/bench_fm_live_load exact 30
// Usage: bench_fm_live_load [exact|fast] [SECONDS]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontends/sdl/sdl_audio.h"

namespace {

using veltribo::SdlAudio;
using veltribo::fm::ChipCore;
using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kShot[15][2] = {{0xB0, 0x0D}, {0x20, 0x01}, {0x23, 0x01}, {0x40, 0x12},
                                       {0x43, 0x00}, {0x60, 0xF5}, {0x63, 0xF5}, {0x80, 0x27},
                                       {0x83, 0x27}, {0xA0, 0x81}, {0xBD, 0x00}, {0xC0, 0x0C},
                                       {0xE0, 0x00}, {0xE3, 0x00}, {0xB0, 0x2D}};

}  // namespace

int main(int argc, char** argv) {
  const std::string coreName = argc > 1 ? argv[1] : "exact";
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
  if ((coreName != "exact" && coreName != "fast") || seconds < 1) {
    std::fprintf(stderr, "usage: bench_fm_live_load [exact|fast] [SECONDS]\n");
    return 2;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::mutex lock;
  std::vector<double> renderUs;  // the audio thread's, read at the end
  renderUs.reserve(static_cast<std::size_t>(seconds) * 400);
  SdlAudio::Config config;
  config.core = coreName == "fast" ? ChipCore::kFast : ChipCore::kExact;
  config.tap = [&](std::span<const std::int16_t>, std::uint64_t, veltribo::fm::AudioTime asked) {
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - asked).count();
    std::lock_guard hold(lock);
    renderUs.push_back(us);
  };
  auto opened = SdlAudio::Open(std::move(config));
  if (!opened) {
    std::fprintf(stderr, "bench_fm_live_load: %s\n", opened.message().c_str());
    return 1;
  }
  auto audio = std::move(*opened);
  const int frames = audio->bufferFrames();
  const double budgetUs = 1e6 * frames / SdlAudio::sampleRate();
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  const auto cpu0 = std::clock();
  while (Clock::now() < end) {
    for (const auto& w : kShot) audio->Write(w[0], w[1]);
    audio->EndPass();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  const double cpuS = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
  audio.reset();
  std::vector<double> t;
  {
    std::lock_guard hold(lock);
    t = renderUs;
  }
  if (t.empty()) {
    std::fprintf(stderr, "bench_fm_live_load: the device never asked\n");
    return 1;
  }
  std::sort(t.begin(), t.end());
  const auto at = [&](double q) { return t[std::min(t.size() - 1, std::size_t(q * t.size()))]; };
  const auto late = std::count_if(t.begin(), t.end(), [&](double us) { return us > budgetUs; });
  std::printf("core %s, %zu buffers of %d frames (%.0f us each) over %d s\n", coreName.c_str(),
              t.size(), frames, budgetUs, seconds);
  std::printf("render time: median %.0f us, 99th %.0f us, worst %.0f us\n", at(0.5), at(0.99),
              t.back());
  std::printf(
      "margin (buffer length / worst render): %.1fx; buffers later than their length: %td\n",
      budgetUs / t.back(), late);
  std::printf("process CPU: %.1f %% of a core\n", 100 * cpuS / seconds);
  return 0;
}
