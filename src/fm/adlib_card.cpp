#include "fm/adlib_card.h"

#include <algorithm>

namespace veltribo::fm {

AdlibCard::AdlibCard()
    : ports_([this](std::uint8_t reg, std::uint8_t value) { Deliver(reg, value); }) {}

bool AdlibCard::Open(const CardOptions& options, std::string* error) {
  if (!options.oplLogFile.empty()) {
    if (!log_.Open(options.oplLogFile, error)) return false;
    logging_ = true;
  }
  if (!options.wavFile.empty()) {
    if (!wav_.Open(options.wavFile, OplChip::kNativeRate, error)) return false;
    recorder_ = std::make_unique<OfflineRenderer>(
        options.fps >= 1 ? options.fps : kPassesPerSecond,
        [this](std::span<const std::int16_t> samples) { wav_.Append(samples); });
  }
  SetVolume(options.volume);
  return true;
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
  if (logging_) log_.Write(pass_, reg, value);
  if (recorder_) recorder_->Write(reg, value);
  if (live_) live_->Write(reg, value);
}

void AdlibCard::EndPass(std::uint64_t pass) {
  if (recorder_) recorder_->EndPass(pass);
  if (live_) live_->EndPass();
}

bool AdlibCard::Close(std::string* error) {
  bool ok = true;
  std::string problem;
  if (logging_ && !log_.Close(&problem)) {
    *error += problem + "\n";
    ok = false;
  }
  logging_ = false;
  if (recorder_) {
    recorder_.reset();
    if (!wav_.Close(&problem)) {
      *error += problem + "\n";
      ok = false;
    }
  }
  return ok;
}

}  // namespace veltribo::fm
