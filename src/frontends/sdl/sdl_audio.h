#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "fm/live_chip.h"
#include "fm/volume.h"
#include "platform/result.h"

namespace veltribo {

// The live chip played through the default SDL audio device: SDL's audio
// thread asks the chip for each buffer, at the chip's own rate, and brings it
// to the device's rate with its band-limited resampler.
class SdlAudio : public fm::LiveChip {
 public:
  struct Config {
    int bufferFrames = static_cast<int>(fm::LiveChip::kBufferFrames);
    int volume = fm::kDefaultVolume;  // 0..100, see fm/volume.h
    fm::ChipCore core = fm::ChipCore::kExact;
    // Called on the audio thread with each buffer just rendered, its first
    // sample's stamp and the time the device asked for it. For measuring.
    std::function<void(std::span<const std::int16_t>, std::uint64_t, fm::AudioTime)> tap;
  };

  // Opens and starts the device. Without one, a single line (no line feed)
  // for the frontend to say.
  static Result<std::unique_ptr<SdlAudio>> Open();
  static Result<std::unique_ptr<SdlAudio>> Open(Config config);
  // Opens the device for the window with the chip's `core`, its writes
  // delayed by `slack` more (SetSlack); without one says so on standard error
  // and returns nullptr.
  static std::unique_ptr<SdlAudio> OpenOrSay(fm::ChipCore core, std::chrono::microseconds slack);
  struct Passkey {
   private:
    Passkey() = default;
    friend class SdlAudio;
  };
  SdlAudio(Passkey, Config config);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // The device went away (unplugged, its server gone): the chip is
  // disconnected. Returns true if `device` is this output's device.
  bool LoseDevice(std::uint32_t device);

  std::uint32_t device() const { return device_; }
  static constexpr int sampleRate() { return fm::OplChip::kNativeRate; }
  int bufferFrames() const { return frames_; }

 private:
  Status Start();
  static void Callback(void* self, std::uint8_t* stream, int bytes);

  Config config_;
  std::uint32_t device_ = 0;
  int frames_;
};

}  // namespace veltribo
