#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fm/adlib_card.h"
#include "fm/opl_chip.h"
#include "fm_signal.h"

namespace veltribo::fm {
namespace {

using testing::HeldTone;
using testing::Play;
using testing::Render;

// What the card hands to its live output.
struct HeardWrites : LiveOutput {
  std::vector<std::pair<int, int>> writes;
  void Write(std::uint8_t reg, std::uint8_t value) override { writes.emplace_back(reg, value); }
};

TEST(AdlibCard, LatchesTheRegisterAndDeliversValues) {
  AdlibCard card;
  HeardWrites live;
  card.SetLive(&live);
  card.Out(0x388, 0xB0);
  EXPECT_TRUE(live.writes.empty()) << "selecting a register writes nothing";
  card.Out(0x389, 0x2A);
  card.Out(0x389, 0x0A);  // the latch holds for a second value
  card.Out(0x388, 0x20);
  card.Out(0x388, 0x43);  // only the last selection counts
  card.Out(0x389, 0x3F);
  card.Out(0x38A, 0x77);  // not the card's port
  EXPECT_EQ(live.writes,
            (std::vector<std::pair<int, int>>{{0xB0, 0x2A}, {0xB0, 0x0A}, {0x43, 0x3F}}));
}

TEST(AdlibCard, StatusIsThatOfAnIdleYm3812AndOtherPortsFloat) {
  AdlibCard card;
  card.Out(0x388, 0x04);  // a status read is not disturbed by the latch
  for (int i = 0; i < 41; ++i) EXPECT_EQ(card.In(0x388), 0x06);
  // Bits 7..5 (IRQ, timer 1, timer 2) clear: no timer has run out.
  EXPECT_EQ(card.In(0x388) & 0xE0, 0);
  EXPECT_EQ(card.In(0x389), 0xFF);
  EXPECT_EQ(card.In(0x201), 0xFF);
  EXPECT_EQ(card.latchedRegister(), 0x04);
  card.Out(0x389, 0x00);  // no outputs: nothing to crash on
}

// Every behaviour of the chip holds with either core.
class OplChipCores : public ::testing::TestWithParam<ChipCore> {};

// The waveform-select registers count only while bit 5 of register 0x01 is
// set, which the game never does: its half-sine patch plays as a sine.
TEST_P(OplChipCores, WaveformSelectWaitsForTheEnableBit) {
  OplChip sine(GetParam()), half(GetParam());
  Play(sine, HeldTone(0x141, 4, 0));
  Play(half, HeldTone(0x141, 4, 1));
  const auto a = Render(sine, 4000), b = Render(half, 4000);
  EXPECT_EQ(a, b);
  EXPECT_GT(testing::Negatives(b), 1000) << "a sine has a negative half";

  // Setting the bit brings in the value written before it (after the few
  // samples a write takes to reach the operators).
  auto settled = [&] {
    Render(half, 64);
    return Render(half, 4000);
  };
  half.Write(0x01, 0x20);
  const auto c = settled();
  EXPECT_EQ(testing::Negatives(c), 0) << "a half-sine has none";
  EXPECT_GT(testing::Peak(c), 1000);

  // Clearing it goes back to sines; a write made meanwhile waits for the bit.
  half.Write(0x01, 0x00);
  half.Write(0xE3, 0x01);
  EXPECT_GT(testing::Negatives(settled()), 1000);
  half.Write(0x01, 0x20);
  EXPECT_EQ(testing::Negatives(settled()), 0);
}

// HeldTone moved to another channel: each operator register to that channel's
// two operators, each channel register to its own.
testing::Patch HeldToneOn(int channel, std::uint8_t waveform) {
  const int op = channel / 3 * 8 + channel % 3;
  testing::Patch patch = HeldTone(0x141, 4, waveform);
  for (auto& [reg, value] : patch) {
    if (reg >= 0x20 && reg < 0xA0) reg = static_cast<std::uint8_t>(reg + op);
    if (reg >= 0xE0) reg = static_cast<std::uint8_t>(reg + op);
    if ((reg & 0xF0) == 0xA0 || (reg & 0xF0) == 0xB0 || (reg & 0xF0) == 0xC0)
      if (reg != 0xBD) reg = static_cast<std::uint8_t>(reg + channel);
  }
  return patch;
}

// Every waveform register waits for the bit, from the first (0xE0) to the
// last (0xF5, channel 8's carrier).
TEST_P(OplChipCores, EveryChannelsWaveformWaitsForTheEnableBit) {
  for (int channel = 0; channel < 9; ++channel) {
    OplChip sine(GetParam()), half(GetParam());
    Play(sine, HeldToneOn(channel, 0));
    Play(half, HeldToneOn(channel, 1));
    const auto a = Render(sine, 2000), b = Render(half, 2000);
    EXPECT_EQ(a, b) << "channel " << channel;
    EXPECT_GT(testing::Negatives(b), 500) << "channel " << channel;
    half.Write(0x01, 0x20);
    Render(half, 64);
    const auto c = Render(half, 2000);
    EXPECT_EQ(testing::Negatives(c), 0) << "channel " << channel;
    EXPECT_GT(testing::Peak(c), 1000) << "channel " << channel;
  }
}

struct ToneCase {
  int fnum, block;
  friend void PrintTo(const ToneCase& c, std::ostream* os) {
    *os << "fnum " << c.fnum << " block " << c.block;
  }
};

class OplChipTone : public ::testing::TestWithParam<std::tuple<ToneCase, ChipCore>> {};

TEST_P(OplChipTone, PitchFollowsFnumberAndBlockNeitherSilentNorClipped) {
  const auto [fnum, block] = std::get<0>(GetParam());
  constexpr int rate = OplChip::kNativeRate;
  OplChip chip(std::get<1>(GetParam()));
  Play(chip, HeldTone(fnum, block));
  const auto s = Render(chip, static_cast<std::size_t>(rate) / 4);
  const std::span<const std::int16_t> steady(s.data() + rate / 20, s.size() - rate / 20);
  const int peak = testing::Peak(steady);
  EXPECT_GT(peak, 2000);
  EXPECT_LT(peak, 32767);
  const double want = testing::ExpectedPitch(fnum, block);
  EXPECT_NEAR(testing::Pitch(steady, rate), want, want * 0.005);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, OplChipTone,
    ::testing::Combine(::testing::Values(ToneCase{0x141, 4}, ToneCase{0x2AE, 5}, ToneCase{0x1CA, 2},
                                         ToneCase{0x3FF, 6}, ToneCase{0x080, 3}),
                       ::testing::Values(ChipCore::kExact, ChipCore::kFast)));

// A shot writes key off, the set-up and key on again: the note restarts
// after it has died away, every time.
TEST_P(OplChipCores, KeyOffAndOnRestartsADecayedNote) {
  testing::Patch shot = HeldTone(0x200, 4);
  shot[1].second = 0x01;  // no sustain: the note dies by itself
  shot[2].second = 0x01;
  shot[6].second = 0xF6;  // decays, then releases, to silence
  shot[8].second = 0xF6;
  OplChip chip(GetParam());
  for (int round = 0; round < 3; ++round) {
    Play(chip, shot);
    EXPECT_GT(testing::Peak(Render(chip, 2400)), 2000) << "round " << round;
    Render(chip, 48000);
    EXPECT_LT(testing::Peak(Render(chip, 2400)), 50) << "round " << round;
  }
}

TEST_P(OplChipCores, ResetSilences) {
  OplChip chip(GetParam());
  Play(chip, HeldTone(0x141, 4));
  Render(chip, 1000);
  chip.Reset();
  EXPECT_EQ(testing::Peak(Render(chip, 2000)), 0);
}

// The gain scales every sample, rounding once, and saturates at 16 bits.
TEST_P(OplChipCores, GainScalesAndSaturates) {
  OplChip plain(GetParam()), scaled(GetParam());
  Play(plain, HeldTone(0x141, 4));
  Play(scaled, HeldTone(0x141, 4));
  for (const double gain : {1.0, 0.5, 3.0, 0.0, 40.0}) {
    scaled.SetGain(gain);
    const auto want = Render(plain, 3000), got = Render(scaled, 3000);
    int mismatches = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
      const long expected = std::clamp(std::lround(want[i] * gain), -32768L, 32767L);
      if (std::abs(got[i] - expected) > (gain == 0.5 ? 1 : 0))
        ++mismatches;  // halves round to even
    }
    EXPECT_EQ(mismatches, 0) << "gain " << gain;
  }
  EXPECT_EQ(testing::Peak(Render(scaled, 3000)), 32768) << "gain 40 reaches the rails";
}

INSTANTIATE_TEST_SUITE_P(Cores, OplChipCores, ::testing::Values(ChipCore::kExact, ChipCore::kFast),
                         [](const auto& info) {
                           return std::string(kChipCoreNames[static_cast<int>(info.param)]);
                         });

}  // namespace
}  // namespace veltribo::fm
