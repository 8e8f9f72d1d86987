#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace veltribo::fm {

using AudioTime = std::chrono::steady_clock::time_point;

// Which sample the audio device is at, for the game thread to stamp writes
// with. The audio thread marks the start of each buffer it renders; readers
// extrapolate from the last mark, backwards for a moment before it, but never
// past the next buffer's start: a late callback must not push the stamps ever
// further ahead. Writer and
// readers never block each other.
class AudioClock {
 public:
  AudioClock(int sampleRate, std::uint64_t bufferFrames)
      : rate_(sampleRate), bufferFrames_(bufferFrames) {}

  // Before the device starts only.
  void SetBufferFrames(std::uint64_t frames) { bufferFrames_ = frames; }
  void Mark(std::uint64_t sample, AudioTime when);  // the audio thread only
  std::uint64_t SampleAt(AudioTime when) const;     // any thread

 private:
  int rate_;
  std::uint64_t bufferFrames_;
  std::atomic<std::uint32_t> sequence_{0};
  std::atomic<std::uint64_t> sample_{0};
  std::atomic<std::int64_t> nanos_{0};
  std::atomic<bool> marked_{false};
};

}  // namespace veltribo::fm
