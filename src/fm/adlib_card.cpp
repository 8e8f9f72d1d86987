#include "fm/adlib_card.h"

#include <algorithm>

namespace veltribo::fm {

void AdlibCard::Out(std::uint16_t port, std::uint8_t value) {
  if (port == kAddressPort) {
    latched_ = value;
  } else if (port == kDataPort) {
    // The latch stays: a second value to 0x389 goes to the same register.
    Deliver(latched_, value);
  }
}

void AdlibCard::Open(const CardOptions& options) {
  if (options.oplLog) log_.emplace(*options.oplLog);
  if (options.wav) {
    wav_.emplace(*options.wav, OplChip::kNativeRate);
    recorder_ = std::make_unique<OfflineRenderer>(
        options.fps >= 1 ? options.fps : kPassesPerSecond,
        [this](std::span<const std::int16_t> samples) { wav_->Append(samples); }, options.core);
  }
  SetVolume(options.volume);
}

void AdlibCard::SetLive(LiveOutput* live) {
  live_ = live;
  if (live_) live_->SetVolume(volume_);
}

void AdlibCard::SetVolume(int volume) {
  volume_ = std::clamp(volume, kMinVolume, kMaxVolume);
  if (recorder_) recorder_->SetGain(VolumeGain(volume_));
  if (live_) live_->SetVolume(volume_);
}

void AdlibCard::Deliver(std::uint8_t reg, std::uint8_t value) {
  if (log_) log_->Write(pass_, reg, value);
  if (recorder_) recorder_->Write(reg, value);
  if (live_) live_->Write(reg, value);
}

void AdlibCard::EndPass(std::uint64_t pass) {
  if (recorder_) recorder_->EndPass(pass);
  if (live_) live_->EndPass();
}

Status AdlibCard::Close() {
  log_.reset();
  if (!wav_) return {};
  recorder_.reset();
  Status done = wav_->Finish();
  wav_.reset();
  return done;
}

}  // namespace veltribo::fm
