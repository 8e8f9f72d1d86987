#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <span>

#include "fm/opl_chip.h"
#include "fm/register_queue.h"

namespace veltribo::fm {

using AudioTime = std::chrono::steady_clock::time_point;

// The audio thread's end of the queue: renders the chip and applies each
// write at the sample it is stamped with. A write stamped before the buffer
// (it came late) is applied at the buffer's first sample. With nothing in the
// queue the chip simply goes on sounding as it was last set up.
class ChipStream {
 public:
  ChipStream(OplChip& chip, RegisterQueue& queue) : chip_(chip), queue_(queue) {}

  void Render(std::span<std::int16_t> out);
  // Samples rendered so far: the stamp of the next buffer's first sample.
  std::uint64_t position() const { return position_; }

 private:
  OplChip& chip_;
  RegisterQueue& queue_;
  std::uint64_t position_ = 0;
};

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

// The game thread's end: stamps each write one lead ahead of where the
// device is now, so it lands in the next buffer at the moment it was made,
// and queues it. Writes the queue has no room for wait here, in order, for
// the next write or Flush; the game thread never waits for the audio thread.
class LiveFeed {
 public:
  LiveFeed(RegisterQueue& queue, const AudioClock& clock, std::uint64_t leadSamples)
      : queue_(queue), clock_(clock), lead_(leadSamples) {}

  void Write(std::uint8_t reg, std::uint8_t value,
             AudioTime now = std::chrono::steady_clock::now());
  void Flush();
  void SetLead(std::uint64_t leadSamples) { lead_ = leadSamples; }
  std::size_t backlog() const { return backlog_.size(); }

 private:
  RegisterQueue& queue_;
  const AudioClock& clock_;
  std::uint64_t lead_;
  std::uint64_t lastStamp_ = 0;
  std::deque<TimedWrite> backlog_;
};

}  // namespace veltribo::fm
