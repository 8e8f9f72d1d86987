#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "fm/opl_chip.h"

namespace veltribo::fm {

// Renders the chip in step with the game's passes rather than with a clock,
// so the same passes always give the same samples. Pass n spans samples
// PassStart(n) .. PassStart(n + 1) - 1; the writes made during a pass are
// applied at its first sample. Pass 0 is start-up.
class OfflineRenderer {
 public:
  using SampleSink = std::function<void(std::span<const std::int16_t>)>;

  // fps: passes per second, at least 1. The samples are at the chip's own rate.
  OfflineRenderer(int fps, SampleSink sink, ChipCore core = ChipCore::kExact);

  static std::uint64_t PassStart(std::uint64_t pass, int sampleRate, int fps);

  // A write made during the pass now running.
  void Write(std::uint8_t reg, std::uint8_t value);
  // Renders through the end of `pass`. Samples of passes skipped since the
  // last call are rendered first, with the chip as it was.
  void EndPass(std::uint64_t pass);

  std::uint64_t samplesRendered() const { return position_; }
  void SetGain(double gain) { chip_.SetGain(gain); }

 private:
  void RenderTo(std::uint64_t end);

  OplChip chip_;
  int fps_;
  SampleSink sink_;
  std::uint64_t position_ = 0;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> pending_;
  std::vector<std::int16_t> buffer_;
};

}  // namespace veltribo::fm
