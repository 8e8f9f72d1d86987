// What the window plays against what --wav records: the same chip, sample for
// sample, whichever core.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "fm/adlib_card.h"
#include "fm/live_chip.h"
#include "fm/offline_renderer.h"
#include "fm_signal.h"
#include "support/memory_sink.h"

namespace veltribo::fm {
namespace {

constexpr int kRate = OplChip::kNativeRate;
constexpr int kFps = 70;
constexpr std::uint64_t kFrames = LiveChip::kBufferFrames;

// `samples` after `t`, a nanosecond late so that the clock's count of them
// comes out whole.
AudioTime After(AudioTime t, std::uint64_t samples) {
  const auto ns = (samples * 1'000'000'000ull + kRate - 1) / kRate + 1;
  return t + std::chrono::nanoseconds(ns);
}

struct Heard {
  std::vector<std::int16_t> live, recorded;
};

// The game's shot every 12 passes for 40 passes, through the card's ports,
// heard live as in the window (the device asks for its buffers; each pass's
// writes are placed at the time the pass was due, which stamps them for the
// pass's first sample) and recorded as --wav records it. At volume 100 the
// gain is 9, which below saturation maps no two of the chip's samples to one:
// equal outputs are equal samples before the gain.
Heard PlayShots(ChipCore core, std::uint64_t samples) {
  const testing::Patch shot = testing::ShotPatch();
  EXPECT_EQ(shot.size(), 15u) << "the data folder needs the built Various.sfx";
  veltribo::testing::MemorySink wav;
  AdlibCard card;
  card.Open({.wav = &wav, .fps = kFps, .volume = kMaxVolume, .core = core});
  LiveChip live(kFrames, core);
  card.SetLive(&live);
  const AudioTime t0 = std::chrono::steady_clock::now();
  Heard heard;
  heard.live.resize((samples + kFrames - 1) / kFrames * kFrames);
  std::uint64_t pass = 1;
  for (std::uint64_t b = 0; b < heard.live.size(); b += kFrames) {
    const AudioTime asked = After(t0, b);
    live.Render(std::span(heard.live).subspan(b, kFrames), asked);
    // The passes the game runs while this buffer plays.
    for (; OfflineRenderer::PassStart(pass, kRate, kFps) - kFrames < b + kFrames; ++pass) {
      const std::uint64_t start = OfflineRenderer::PassStart(pass, kRate, kFps);
      live.SetPassTime(After(asked, start - kFrames - b));
      card.BeginPass(pass);
      if (pass <= 40 && pass % 12 == 1) {
        for (auto [reg, value] : shot) {
          card.Out(AdlibCard::kAddressPort, reg);
          card.Out(AdlibCard::kDataPort, value);
        }
      }
      card.EndPass(pass);
    }
  }
  EXPECT_TRUE(card.Close());
  heard.recorded.resize((wav.bytes.size() - 44) / 2);
  std::memcpy(heard.recorded.data(), wav.bytes.data() + 44, 2 * heard.recorded.size());
  return heard;
}

class LivePath : public ::testing::TestWithParam<ChipCore> {};

TEST_P(LivePath, TheShotsHeardAreTheRecordingsSampleForSample) {
  constexpr std::uint64_t kSamples = kRate;  // a second: the four shots and their fading
  const Heard heard = PlayShots(GetParam(), kSamples);
  ASSERT_GE(heard.recorded.size(), kSamples);
  const std::span<const std::int16_t> recorded = std::span(heard.recorded).first(kSamples);
  std::size_t first = 0;
  while (first < kSamples && heard.live[first] == recorded[first]) ++first;
  EXPECT_EQ(first, kSamples) << "sample " << first << ": " << heard.live[first] << " live, "
                             << recorded[first] << " recorded";
  EXPECT_GT(testing::Peak(recorded), 20000) << "heard";
  EXPECT_LT(testing::Peak(recorded), 32767) << "below saturation, where the gain is one to one";
}

INSTANTIATE_TEST_SUITE_P(Cores, LivePath, ::testing::Values(ChipCore::kExact, ChipCore::kFast),
                         [](const auto& info) {
                           return std::string(kChipCoreNames[static_cast<int>(info.param)]);
                         });

// The exact core is what a chip, the live one and the recording are made with
// unless told otherwise; the fast one sounds measurably different.
TEST(ChipCore, TheExactOneIsTheDefaultAndTheTwoDiffer) {
  const testing::Patch shot = testing::ShotPatch();
  ASSERT_EQ(shot.size(), 15u);
  auto shotOf = [&](OplChip& chip) {
    testing::Play(chip, shot);
    return testing::Render(chip, kRate / 4);
  };
  OplChip byDefault, exact(ChipCore::kExact), fast(ChipCore::kFast);
  EXPECT_EQ(byDefault.core(), ChipCore::kExact);
  const auto exactShot = shotOf(exact), fastShot = shotOf(fast);
  EXPECT_EQ(shotOf(byDefault), exactShot);
  EXPECT_NE(fastShot, exactShot);

  veltribo::testing::MemorySink wav;
  AdlibCard card;
  card.Open({.wav = &wav, .fps = kFps, .volume = kMaxVolume});
  for (auto [reg, value] : shot) {
    card.Out(AdlibCard::kAddressPort, reg);
    card.Out(AdlibCard::kDataPort, value);
  }
  card.EndPass(0);
  ASSERT_TRUE(card.Close());
  OplChip want;
  want.SetGain(VolumeGain(kMaxVolume));
  testing::Play(want, shot);
  const auto samples = testing::Render(want, OfflineRenderer::PassStart(1, kRate, kFps));
  ASSERT_EQ(wav.bytes.size(), 44 + 2 * samples.size());
  EXPECT_EQ(std::memcmp(wav.bytes.data() + 44, samples.data(), 2 * samples.size()), 0)
      << "the recording's core";
}

}  // namespace
}  // namespace veltribo::fm
