#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "fm/adlib_card.h"

namespace veltribo {

// Between the run's card and the chip heard: keeps every register the game
// wrote, so that the chip can be silenced (a replay seeking, at another
// speed than 1x) and brought back to where the game's chip is.
class SoundGate : public fm::LiveOutput {
 public:
  void To(fm::LiveOutput* live) { live_ = live; }
  fm::LiveOutput* to() const { return live_; }
  void Write(std::uint8_t reg, std::uint8_t value) override {
    regs_[reg] = value;
    written_.set(reg);
    if (open_ && live_) live_->Write(reg, value);
  }
  void EndPass() override {
    if (open_ && live_) live_->EndPass();
  }
  void SetVolume(int volume) override {
    if (live_) live_->SetVolume(volume);
  }
  bool open() const { return open_; }
  // Closed, every note is let go; opened, the chip heard takes the game's
  // registers, the notes last.
  void Open(bool open) {
    if (open == open_) return;
    open_ = open;
    if (!live_) return;
    for (int reg = 0; reg < 256; ++reg)
      if (written_[reg] && (reg < kFirstKeyOn || reg > kLastKeyOn) && open)
        live_->Write(reg, regs_[reg]);
    for (int reg = kFirstKeyOn; reg <= kLastKeyOn; ++reg)
      if (written_[reg]) live_->Write(reg, open ? regs_[reg] : regs_[reg] & ~kKeyOnBit);
    live_->EndPass();
  }

 private:
  static constexpr int kFirstKeyOn = 0xB0, kLastKeyOn = 0xB8, kKeyOnBit = 0x20;
  fm::LiveOutput* live_ = nullptr;
  bool open_ = true;
  std::array<std::uint8_t, 256> regs_{};
  std::bitset<256> written_;
};

}  // namespace veltribo
