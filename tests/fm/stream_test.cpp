#include <gtest/gtest.h>

#include <thread>

#include "fm/audio_clock.h"
#include "fm/live_chip.h"
#include "fm/register_queue.h"
#include "fm_signal.h"

namespace veltribo::fm {
namespace {

using namespace std::chrono_literals;

TEST(RegisterQueue, KeepsOrderAcrossThreadsAndSaysWhenFull) {
  RegisterQueue queue(64);
  constexpr std::uint64_t kCount = 200000;
  std::thread producer([&] {
    for (std::uint64_t i = 0; i < kCount;) {
      const TimedWrite w{i, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)};
      if (queue.TryPush(w)) ++i;
    }
  });
  std::uint64_t next = 0, misordered = 0;
  while (next < kCount) {
    if (const TimedWrite* w = queue.Peek()) {
      if (w->sample != next || w->reg != static_cast<std::uint8_t>(next) ||
          w->value != static_cast<std::uint8_t>(next >> 8))
        ++misordered;
      queue.Pop();
      ++next;
    }
  }
  producer.join();
  EXPECT_EQ(misordered, 0u);
  EXPECT_EQ(queue.Peek(), nullptr);

  RegisterQueue small(4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(small.TryPush({}));
  EXPECT_FALSE(small.TryPush({}));
  small.Pop();
  EXPECT_TRUE(small.TryPush({}));
  EXPECT_THROW(RegisterQueue(6), std::invalid_argument);
}

// Samples the device is past a mark after `ms` milliseconds, as the clock
// counts them.
std::uint64_t SamplesIn(double ms) {
  return static_cast<std::uint64_t>(ms * 1e-3 * OplChip::kNativeRate);
}

// Rendering the chip by hand, writing at the sample one buffer after each
// write was made, must give the very samples the live chip gives.
TEST(LiveChip, AppliesEachWriteOneBufferAfterItWasMadeAtItsSample) {
  constexpr std::uint64_t kFrames = 512;
  LiveChip live(kFrames);
  const AudioTime t0 = std::chrono::steady_clock::now();
  std::vector<std::int16_t> got(2048);
  live.Render(std::span(got).first(kFrames), t0);

  const auto tone = testing::HeldTone(0x141, 4);
  for (auto [reg, value] : tone) live.Write(reg, value, t0 + 1ms);
  live.Write(0xB0, 0x11, t0 + 5ms);  // key off, in the next buffer too
  live.Write(0x43, 0x3F, t0);        // an older time: still applied after the key off
  live.EndPass();
  live.Render(std::span(got).subspan(kFrames, kFrames), t0 + 10ms);
  live.Render(std::span(got).subspan(2 * kFrames), t0 + 20ms);
  EXPECT_EQ(live.position(), 2048u);

  const std::uint64_t at = kFrames + SamplesIn(1), later = kFrames + SamplesIn(5);
  OplChip byHand;
  byHand.SetGain(VolumeGain(kDefaultVolume));
  auto want = testing::Render(byHand, at);
  testing::Play(byHand, tone);
  auto more = testing::Render(byHand, later - at);
  want.insert(want.end(), more.begin(), more.end());
  byHand.Write(0xB0, 0x11);
  byHand.Write(0x43, 0x3F);
  more = testing::Render(byHand, 2048 - later);
  want.insert(want.end(), more.begin(), more.end());
  EXPECT_EQ(got, want);
  EXPECT_EQ(testing::Peak(std::span(got).first(at)), 0);
  EXPECT_GT(testing::Peak(std::span(got).subspan(at, later - at)), 2000);
}

TEST(LiveChip, LateWritesStartTheBufferAndAnEmptyQueueKeepsTheChipSounding) {
  // The device asks for more than the chip's lead at a time: a write stamped
  // inside a buffer already gone is applied at the next one's first sample.
  LiveChip live(256);
  const AudioTime t0 = std::chrono::steady_clock::now();
  std::vector<std::int16_t> buffer(1024);
  live.Render(buffer, t0);
  for (auto [reg, value] : testing::HeldTone(0x141, 4)) live.Write(reg, value, t0 + 1ms);
  live.Render(buffer, t0 + 20ms);
  EXPECT_GT(testing::Peak(std::span(buffer).first(128)), 500);
  // A game thread that has stopped writing: the note goes on.
  for (int i = 0; i < 20; ++i) live.Render(buffer, t0 + 40ms + i * 20ms);
  EXPECT_GT(testing::Peak(buffer), 2000);
}

TEST(LiveChip, HoldsWhatTheQueueCannotTakeAndTakesNothingOnceDisconnected) {
  LiveChip live(256);
  const AudioTime t0 = std::chrono::steady_clock::now();
  std::vector<std::int16_t> buffer(256);
  live.Render(buffer, t0);
  const std::size_t room = RegisterQueue().capacity();
  for (std::size_t i = 0; i < room + 4; ++i) live.Write(0xA0, static_cast<std::uint8_t>(i), t0);
  EXPECT_EQ(live.backlog(), 4u) << "the game thread keeps what the queue cannot take";
  live.EndPass();
  EXPECT_EQ(live.backlog(), 4u) << "until the device has taken some";
  live.Render(buffer, t0 + 5ms);
  live.EndPass();
  EXPECT_EQ(live.backlog(), 0u);

  live.Disconnect();
  for (auto [reg, value] : testing::HeldTone(0x141, 4)) live.Write(reg, value, t0 + 6ms);
  live.EndPass();
  EXPECT_EQ(live.backlog(), 0u);
  for (int i = 0; i < 4; ++i) live.Render(buffer, t0 + 10ms + i * 5ms);
  EXPECT_EQ(testing::Peak(buffer), 0) << "a disconnected chip was fed";
}

TEST(AudioClock, ExtrapolatesFromTheLastBufferBothWaysButNotPastTheNext) {
  AudioClock clock(48000, 256);
  const AudioTime t0{};
  EXPECT_EQ(clock.SampleAt(t0 + 1s), 0u) << "before the device starts";
  clock.Mark(4800, t0 + 1s);
  EXPECT_EQ(clock.SampleAt(t0 + 1s), 4800u);
  EXPECT_EQ(clock.SampleAt(t0 + 1s + 2ms), 4800u + 96);
  EXPECT_EQ(clock.SampleAt(t0 + 1s + 500ms), 4800u + 256) << "a late callback";
  // Before the mark (a pass placed at the time it was due): back from it, never below 0.
  EXPECT_EQ(clock.SampleAt(t0 + 1s - 2ms), 4800u - 96);
  EXPECT_EQ(clock.SampleAt(t0), 0u);
}

}  // namespace
}  // namespace veltribo::fm
