#include "fm/audio_clock.h"

#include <algorithm>

namespace veltribo::fm {

void AudioClock::Mark(std::uint64_t sample, AudioTime when) {
  const std::uint32_t s = sequence_.load(std::memory_order_relaxed);
  sequence_.store(s + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  sample_.store(sample, std::memory_order_relaxed);
  nanos_.store(
      std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count(),
      std::memory_order_relaxed);
  sequence_.store(s + 2, std::memory_order_release);
  marked_.store(true, std::memory_order_release);
}

std::uint64_t AudioClock::SampleAt(AudioTime when) const {
  if (!marked_.load(std::memory_order_acquire)) return 0;  // the device has not started yet
  std::uint64_t sample = 0;
  std::int64_t nanos = 0;
  for (;;) {
    const std::uint32_t before = sequence_.load(std::memory_order_acquire);
    if (before & 1u) continue;  // a mark is being written: a few nanoseconds
    sample = sample_.load(std::memory_order_relaxed);
    nanos = nanos_.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (sequence_.load(std::memory_order_relaxed) == before) break;
  }
  const std::int64_t since =
      std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count() - nanos;
  if (since < 0) {
    // A moment before the mark: the device was that much further back.
    const auto back = static_cast<std::uint64_t>(static_cast<double>(-since) * 1e-9 * rate_);
    return sample > back ? sample - back : 0;
  }
  const auto ahead = static_cast<std::uint64_t>(static_cast<double>(since) * 1e-9 * rate_);
  return sample + std::min(ahead, bufferFrames_);
}

}  // namespace veltribo::fm
