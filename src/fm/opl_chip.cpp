#include "fm/opl_chip.h"

#include <adplug/wemuopl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

namespace veltribo::fm {
namespace {

// The core keeps its tables, the step of its envelope clock and the scratch
// buffers of each render in the library's globals, shared by every instance:
// only one chip at a time may be inside it. Every chip runs it at the native
// rate, so the rate-derived globals hold the same values whichever chip set
// them last; the lock covers the rest. A hold is one block of rendering, a
// few microseconds.
std::mutex& CoreLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

// The emulator is the library's OPL3 core that came from a DOS emulator, in
// its OPL2-compatible mode, mono, at the chip's own rate: over a thousand
// times real time on one core, against about fifty for the bit-exact OPL3
// core used before.
struct OplChip::Engine {
  Engine() : opl(kNativeRate, true, false) {}
  CWemuopl opl;
};

OplChip::OplChip() {
  {
    std::lock_guard lock(CoreLock());
    engine_ = std::make_unique<Engine>();
  }
  Reset();
}

OplChip::~OplChip() = default;

void OplChip::Reset() {
  {
    std::lock_guard lock(CoreLock());
    engine_->opl.init();
  }
  waveformsEnabled_ = false;
  waveforms_.fill(0);
}

void OplChip::Write(std::uint8_t reg, std::uint8_t value) {
  std::lock_guard lock(CoreLock());
  // An OPL3 has no waveform-enable bit: on it 0xE0..0xF5 always count. An
  // OPL2 ignores them (every operator plays a sine) until bit 5 of 0x01 is
  // set, so the emulator sees them only while that bit is.
  if (reg >= kFirstWaveform && reg <= kLastWaveform) {
    waveforms_[reg - kFirstWaveform] = value;
    engine_->opl.write(reg, waveformsEnabled_ ? value : 0);
    return;
  }
  engine_->opl.write(reg, value);
  if (reg == kTestRegister) {
    const bool enabled = (value & kWaveformEnable) != 0;
    if (enabled != waveformsEnabled_) ApplyWaveforms(enabled);
  }
}

void OplChip::ApplyWaveforms(bool enabled) {
  waveformsEnabled_ = enabled;
  // Registers holding 0 read the same either way.
  for (std::size_t i = 0; i < waveforms_.size(); ++i) {
    if (waveforms_[i] == 0) continue;
    engine_->opl.write(static_cast<int>(kFirstWaveform + i), enabled ? waveforms_[i] : 0);
  }
}

void OplChip::RenderChunk(std::span<std::int16_t> mono) {
  std::lock_guard lock(CoreLock());
  engine_->opl.update(mono.data(), static_cast<int>(mono.size()));
}

namespace {

std::int16_t Saturate(double v) {
  return static_cast<std::int16_t>(std::lrint(std::clamp(v, -32768.0, 32767.0)));
}

}  // namespace

void OplChip::Render(std::span<std::int16_t> mono) {
  const double gain = this->gain();
  while (!mono.empty()) {
    const auto chunk = mono.first(std::min<std::size_t>(mono.size(), kChunk));
    RenderChunk(chunk);
    if (gain != 1.0)
      for (auto& v : chunk) v = Saturate(v * gain);
    mono = mono.subspan(chunk.size());
  }
}

}  // namespace veltribo::fm
