#include "fm/live_chip.h"

#include <algorithm>

namespace veltribo::fm {

LiveChip::LiveChip(std::uint64_t bufferFrames, ChipCore core)
    : chip_(core),
      clock_(OplChip::kNativeRate, bufferFrames),
      bufferFrames_(bufferFrames),
      lead_(bufferFrames) {
  SetVolume(kDefaultVolume);
}

void LiveChip::SetBufferFrames(std::uint64_t frames) {
  clock_.SetBufferFrames(frames);
  bufferFrames_ = frames;
  lead_ = bufferFrames_ + slack_;
}

void LiveChip::SetSlack(std::chrono::microseconds slack) {
  slack_ = static_cast<std::uint64_t>(slack.count()) * OplChip::kNativeRate / 1000000u;
  lead_ = bufferFrames_ + slack_;
}

void LiveChip::Write(std::uint8_t reg, std::uint8_t value, AudioTime now) {
  if (disconnected_.load(std::memory_order_relaxed)) return;
  // Stamps never go backwards, or the audio thread would apply the writes
  // out of their order.
  lastStamp_ = std::max(lastStamp_, clock_.SampleAt(now) + lead_);
  backlog_.push_back({lastStamp_, reg, value});
  Flush();
}

void LiveChip::EndPass() {
  if (!disconnected_.load(std::memory_order_relaxed)) Flush();
}

void LiveChip::Flush() {
  while (!backlog_.empty() && queue_.TryPush(backlog_.front())) backlog_.pop_front();
}

void LiveChip::SetVolume(int volume) {
  volume_ = std::clamp(volume, kMinVolume, kMaxVolume);
  chip_.SetGain(VolumeGain(volume_));
}

void LiveChip::Render(std::span<std::int16_t> out, AudioTime now) {
  clock_.Mark(position_, now);
  const std::uint64_t end = position_ + out.size();
  std::size_t done = 0;
  while (done < out.size()) {
    const TimedWrite* w = queue_.Peek();
    if (w && w->sample <= position_ + done) {
      chip_.Write(w->reg, w->value);
      queue_.Pop();
      continue;
    }
    const std::uint64_t until = w ? std::min(w->sample, end) : end;
    const auto n = static_cast<std::size_t>(until - (position_ + done));
    chip_.Render(out.subspan(done, n));
    done += n;
  }
  position_ = end;
}

}  // namespace veltribo::fm
