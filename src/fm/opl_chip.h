#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "fm/chip_core.h"

namespace veltribo::fm {

// An emulated YM3812 (OPL2) on its own, fed register writes, giving mono
// 16-bit samples at the chip's own rate through a gain, from either core
// (chip_core.h). Bringing them to a
// device's rate is the device's business (SDL converts them with a
// band-limited resampler). Each chip keeps all of its state to itself, so
// two chips may render on two threads at once.
class OplChip {
 public:
  static constexpr int kNativeRate = 49716;  // 14.31818 MHz / 288

  explicit OplChip(ChipCore core = ChipCore::kExact);
  ~OplChip();
  OplChip(const OplChip&) = delete;
  OplChip& operator=(const OplChip&) = delete;

  static constexpr int sampleRate() { return kNativeRate; }
  ChipCore core() const { return core_; }
  // Channels 0..8's key-on registers and the bit that starts a note there.
  static constexpr std::uint8_t kFirstKeyOn = 0xB0, kLastKeyOn = 0xB8, kKeyOnBit = 0x20;

  // The chip as at power-on: every register 0.
  void Reset();
  void Write(std::uint8_t reg, std::uint8_t value);
  void Render(std::span<std::int16_t> mono);
  // The output's gain (1: the chip's own level). Louder samples saturate.
  // Any thread; it takes effect from the next sample rendered.
  void SetGain(double gain) { gain_.store(gain, std::memory_order_relaxed); }
  double gain() const { return gain_.load(std::memory_order_relaxed); }

 private:
  static constexpr std::uint8_t kTestRegister = 0x01;
  static constexpr std::uint8_t kWaveformEnable = 0x20;
  static constexpr std::uint8_t kFirstWaveform = 0xE0;
  static constexpr std::uint8_t kLastWaveform = 0xF5;
  static constexpr int kChunk = 512;

  struct Engine;
  struct ExactEngine;
  struct FastEngine;
  void ApplyWaveforms(bool enabled);
  void RenderChunk(std::span<std::int16_t> mono);

  ChipCore core_;
  std::atomic<double> gain_{1.0};
  std::unique_ptr<Engine> engine_;
  bool waveformsEnabled_ = false;
  // What the game last wrote to 0xE0..0xF5, kept while the chip ignores it.
  std::array<std::uint8_t, kLastWaveform - kFirstWaveform + 1> waveforms_{};
};

}  // namespace veltribo::fm
