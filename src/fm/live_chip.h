#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

#include "fm/adlib_card.h"
#include "fm/audio_clock.h"
#include "fm/opl_chip.h"
#include "fm/register_queue.h"
#include "fm/volume.h"

namespace veltribo::fm {

// The chip heard live on an audio device whose own thread asks for samples.
// The game thread hands it each register write as the game makes it; the
// write is stamped one device buffer ahead of the sample the device is at,
// queued, and applied by the device's thread at that very sample, so the
// writes keep their spacing whatever the two threads' timing. Neither thread
// ever waits for the other.
class LiveChip : public LiveOutput {
 public:
  // 256 frames at 49.7 kHz are 5.1 ms: a write waits at most that long for
  // its buffer, then that buffer waits behind the one playing.
  static constexpr std::uint64_t kBufferFrames = 256;

  explicit LiveChip(std::uint64_t bufferFrames = kBufferFrames, ChipCore core = ChipCore::kExact);

  // The device's real buffer size, before it starts asking.
  void SetBufferFrames(std::uint64_t frames);

  // The game thread. A write the queue has no room for waits here, in order,
  // for the next write or the end of the pass.
  void Write(std::uint8_t reg, std::uint8_t value) override {
    Write(reg, value, passTime_ ? *passTime_ : std::chrono::steady_clock::now());
  }
  void Write(std::uint8_t reg, std::uint8_t value, AudioTime now);
  void EndPass() override;
  // The game thread. From now on the writes of a pass are placed as if made
  // at `scheduled`, the time the pass was due rather than the moment it ran,
  // so that the sound keeps the passes' even timetable; `slack` is how late
  // a pass may run without its sound coming late too (every write waits that
  // much longer).
  void SetPassTime(AudioTime scheduled) { passTime_ = scheduled; }
  void SetSlack(std::chrono::microseconds slack);
  std::size_t backlog() const { return backlog_.size(); }

  // Any thread; heard from the next buffer on. 0..100, see volume.h.
  void SetVolume(int volume) override;
  int volume() const { return volume_.load(std::memory_order_relaxed); }
  // The device went away: from now on the chip is no longer fed, so nothing
  // piles up for a device that will not ask.
  void Disconnect() { disconnected_.store(true, std::memory_order_relaxed); }

  // The device's thread: the next buffer, asked for at `now`. Each queued
  // write is applied at its sample; one stamped before the buffer (it came
  // late) at the buffer's first. With nothing queued the chip goes on
  // sounding as it was last set up.
  void Render(std::span<std::int16_t> out, AudioTime now);
  // Samples rendered so far: the stamp of the next buffer's first sample.
  std::uint64_t position() const { return position_; }

 private:
  void Flush();

  OplChip chip_;
  RegisterQueue queue_;
  AudioClock clock_;
  std::atomic<bool> disconnected_{false};
  std::atomic<int> volume_{kDefaultVolume};
  // The game thread's.
  std::uint64_t bufferFrames_;
  std::uint64_t slack_ = 0;  // samples
  std::uint64_t lead_;
  std::optional<AudioTime> passTime_;
  std::uint64_t lastStamp_ = 0;
  std::deque<TimedWrite> backlog_;
  // The device thread's.
  std::uint64_t position_ = 0;
};

}  // namespace veltribo::fm
