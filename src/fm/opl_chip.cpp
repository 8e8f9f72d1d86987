#include "fm/opl_chip.h"

#include <adplug/nemuopl.h>
#include <adplug/wemuopl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

namespace veltribo::fm {

// One core behind the chip: what OplChip needs of it.
struct OplChip::Engine {
  virtual ~Engine() = default;
  virtual void Init() = 0;
  virtual void Write(int reg, int value) = 0;
  // At most kChunk samples.
  virtual void Render(std::span<std::int16_t> mono) = 0;
};

namespace {

// The fast core keeps its tables, the step of its envelope clock and the
// scratch buffers of each render in the library's globals, shared by every
// instance: only one chip at a time may be inside it. Every chip runs it at
// the native rate, so the rate-derived globals hold the same values whichever
// chip set them last; the lock covers the rest. A hold is one block of
// rendering, a few microseconds.
std::mutex& FastCoreLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

// The bit-exact OPL3 model. It keeps all of its state in its instance, so it
// needs no lock. The game's writes never set the OPL3's mode bit, and with it
// clear the core sends every channel to both of its outputs, as the YM3812's
// one: the two are mixed back to that one.
struct OplChip::ExactEngine final : Engine {
  ExactEngine() : opl(kNativeRate) {}
  void Init() override { opl.init(); }
  void Write(int reg, int value) override { opl.write(reg, value); }
  void Render(std::span<std::int16_t> mono) override {
    opl.update(stereo.data(), static_cast<int>(mono.size()));
    for (std::size_t i = 0; i < mono.size(); ++i)
      mono[i] = static_cast<std::int16_t>((stereo[2 * i] + stereo[2 * i + 1]) >> 1);
  }
  CNemuopl opl;
  std::array<std::int16_t, 2 * kChunk> stereo{};
};

// The core that came from a DOS emulator, in its OPL2-compatible mode, mono:
// twenty to thirty times as fast as the exact one.
struct OplChip::FastEngine final : Engine {
  FastEngine() : opl(kNativeRate, true, false) {}
  void Init() override {
    std::lock_guard lock(FastCoreLock());
    opl.init();
  }
  void Write(int reg, int value) override {
    std::lock_guard lock(FastCoreLock());
    opl.write(reg, value);
  }
  void Render(std::span<std::int16_t> mono) override {
    std::lock_guard lock(FastCoreLock());
    opl.update(mono.data(), static_cast<int>(mono.size()));
  }
  CWemuopl opl;
};

OplChip::OplChip(ChipCore core) : core_(core) {
  if (core == ChipCore::kFast) {
    std::lock_guard lock(FastCoreLock());
    engine_ = std::make_unique<FastEngine>();
  } else {
    engine_ = std::make_unique<ExactEngine>();
  }
  Reset();
}

OplChip::~OplChip() = default;

void OplChip::Reset() {
  engine_->Init();
  waveformsEnabled_ = false;
  waveforms_.fill(0);
}

void OplChip::Write(std::uint8_t reg, std::uint8_t value) {
  // An OPL3 has no waveform-enable bit: on it 0xE0..0xF5 always count. An
  // OPL2 ignores them (every operator plays a sine) until bit 5 of 0x01 is
  // set, so the emulator sees them only while that bit is.
  if (reg >= kFirstWaveform && reg <= kLastWaveform) {
    waveforms_[reg - kFirstWaveform] = value;
    engine_->Write(reg, waveformsEnabled_ ? value : 0);
    return;
  }
  engine_->Write(reg, value);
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
    engine_->Write(static_cast<int>(kFirstWaveform + i), enabled ? waveforms_[i] : 0);
  }
}

void OplChip::RenderChunk(std::span<std::int16_t> mono) { engine_->Render(mono); }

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
