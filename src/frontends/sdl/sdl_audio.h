#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "fm/adlib_card.h"
#include "fm/chip_stream.h"
#include "fm/opl_chip.h"
#include "fm/register_queue.h"
#include "fm/volume.h"

namespace veltribo {

// The FM chip played live through the default SDL audio device. The game
// thread hands it register writes; the audio thread renders the chip and
// applies each write at the sample it was stamped with, one device buffer
// after the moment it was made.
class SdlAudio : public fm::LiveOutput {
 public:
  struct Config {
    // The chip's own rate: SDL brings it to the device's rate with its
    // band-limited resampler.
    int sampleRate = fm::OplChip::kNativeRate;
    // 256 frames at 49.7 kHz are 5.1 ms: a write waits at most that long for
    // its buffer, then that buffer waits behind the one playing.
    int bufferFrames = 256;
    int volume = fm::kDefaultVolume;  // 0..100, see fm/volume.h
    // Called on the audio thread with each buffer just rendered, its first
    // sample's stamp and the time the device asked for it. For measuring.
    std::function<void(std::span<const std::int16_t>, std::uint64_t, fm::AudioTime)> tap;
  };

  // Opens and starts the device. Without one returns nullptr and sets
  // *warning to a single line (no line feed) for the frontend to print.
  static std::unique_ptr<SdlAudio> Open(std::string* warning);
  static std::unique_ptr<SdlAudio> Open(std::string* warning, Config config);
  struct Passkey {
   private:
    Passkey() = default;
    friend class SdlAudio;
  };
  SdlAudio(Passkey, Config config);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // The game thread only.
  void Write(std::uint8_t reg, std::uint8_t value) override;
  void EndPass() override;
  // Any thread; heard from the next buffer on.
  void SetVolume(int volume) override;
  int volume() const { return volume_.load(std::memory_order_relaxed); }

  // The device went away (unplugged, its server gone): from now on the chip
  // is no longer fed, so nothing piles up for a device that will not ask.
  // Returns true if `device` is this output's device.
  bool LoseDevice(std::uint32_t device);

  std::uint32_t device() const { return device_; }
  int sampleRate() const { return rate_; }
  int bufferFrames() const { return frames_; }

 private:
  bool Start(std::string* warning);
  static void Callback(void* self, std::uint8_t* stream, int bytes);

  Config config_;
  std::uint32_t device_ = 0;
  std::atomic<bool> lost_{false};
  std::atomic<int> volume_{fm::kDefaultVolume};
  int rate_;
  int frames_;
  fm::OplChip chip_;
  fm::RegisterQueue queue_;
  fm::ChipStream stream_;
  fm::AudioClock clock_;
  fm::LiveFeed feed_;
};

}  // namespace veltribo
