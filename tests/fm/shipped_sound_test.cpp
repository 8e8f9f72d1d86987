// The shot sound the game ships, played through the chip as the game writes it.
#include <gtest/gtest.h>

#include <cmath>

#include "fm/opl_chip.h"
#include "fm/volume.h"
#include "fm_signal.h"

namespace veltribo::fm {
namespace {

using testing::ShotPatch;

TEST(ShippedShotSound, IsAFadingNoteAtItsPitchNeitherSilentNorClipped) {
  const testing::Patch patch = ShotPatch();
  ASSERT_EQ(patch.size(), 15u);
  const int a0 = patch[9].second, b0 = patch[14].second;
  ASSERT_TRUE(b0 & 0x20) << "the last write keys the note on";
  ASSERT_FALSE(patch[0].second & 0x20) << "the first write keys it off, so every shot restarts it";
  const int fnum = ((b0 & 0x03) << 8) | a0, block = (b0 >> 2) & 0x07;

  constexpr int kRate = OplChip::kNativeRate;
  OplChip chip;
  testing::Play(chip, patch);
  const auto s = testing::Render(chip, kRate / 2);
  const std::span<const std::int16_t> all(s);
  const auto start = all.subspan(kRate / 200, kRate / 20);  // 5..55 ms
  const auto tail = all.subspan(kRate * 4 / 10);            // after 400 ms

  const int peak = testing::Peak(all);
  EXPECT_GT(peak, 2000) << "heard";
  EXPECT_LT(peak, 32767) << "not clipped";
  EXPECT_LT(testing::Peak(tail), peak / 8) << "it fades by itself";
  const double want = testing::ExpectedPitch(fnum, block);
  EXPECT_NEAR(testing::Pitch(start, kRate), want, want * 0.02);
}

// What the player hears: loud enough beside other programs at the default,
// never clipped even at the top of the scale, silent at 0.
TEST(ShippedShotSound, PeaksBetweenMinus9AndMinus3DbfsAtTheDefaultVolumeAndNeverClips) {
  const testing::Patch patch = ShotPatch();
  ASSERT_EQ(patch.size(), 15u);
  auto peakAt = [&](int volume) {
    OplChip chip;
    chip.SetGain(VolumeGain(volume));
    testing::Play(chip, patch);
    return testing::Peak(testing::Render(chip, OplChip::kNativeRate / 2));
  };
  const double dbfs = 20 * std::log10(peakAt(kDefaultVolume) / 32768.0);
  EXPECT_GE(dbfs, -9.0);
  EXPECT_LE(dbfs, -3.0);
  EXPECT_LT(peakAt(kMaxVolume), 32767) << "not clipped at 100";
  EXPECT_EQ(peakAt(0), 0);
  int last = 0;
  for (int v = 10; v <= 100; v += 10) {
    EXPECT_GT(peakAt(v), last) << "louder at " << v;
    last = peakAt(v);
  }
}

}  // namespace
}  // namespace veltribo::fm
