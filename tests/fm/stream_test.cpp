#include <gtest/gtest.h>

#include <thread>

#include "fm/chip_stream.h"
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

// Rendering the chip by hand, writing at the stamped sample, must give the
// very samples the stream gives.
TEST(ChipStream, AppliesEachWriteAtItsSampleWithinAndAcrossBuffers) {
  const auto tone = testing::HeldTone(0x141, 4);
  const std::uint64_t at = 300, later = 900;
  RegisterQueue queue;
  for (auto [reg, value] : tone) ASSERT_TRUE(queue.TryPush({at, reg, value}));
  ASSERT_TRUE(queue.TryPush({later, 0xB0, 0x11}));  // key off in the next buffer

  OplChip streamed, byHand;
  ChipStream stream(streamed, queue);
  std::vector<std::int16_t> got(2048);
  stream.Render(std::span(got).first(512));
  stream.Render(std::span(got).subspan(512, 512));
  stream.Render(std::span(got).subspan(1024));
  EXPECT_EQ(stream.position(), 2048u);

  auto want = testing::Render(byHand, at);
  testing::Play(byHand, tone);
  auto more = testing::Render(byHand, later - at);
  want.insert(want.end(), more.begin(), more.end());
  byHand.Write(0xB0, 0x11);
  more = testing::Render(byHand, 2048 - later);
  want.insert(want.end(), more.begin(), more.end());
  EXPECT_EQ(got, want);
  EXPECT_EQ(testing::Peak(std::span(got).first(at)), 0);
  EXPECT_GT(testing::Peak(std::span(got).subspan(at, later - at)), 2000);
}

TEST(ChipStream, LateWritesStartTheBufferAndAnEmptyQueueKeepsTheChipSounding) {
  RegisterQueue queue;
  OplChip chip;
  ChipStream stream(chip, queue);
  std::vector<std::int16_t> buffer(256);
  stream.Render(buffer);
  for (auto [reg, value] : testing::HeldTone(0x141, 4)) queue.TryPush({10, reg, value});
  stream.Render(buffer);  // stamped for sample 10, which is gone
  EXPECT_GT(testing::Peak(std::span(buffer).first(128)), 500);
  // A game thread that has stopped writing: the note goes on.
  for (int i = 0; i < 20; ++i) stream.Render(buffer);
  EXPECT_GT(testing::Peak(buffer), 2000);
}

TEST(AudioClock, ExtrapolatesFromTheLastBufferButNotPastTheNext) {
  AudioClock clock(48000, 256);
  const AudioTime t0{};
  EXPECT_EQ(clock.SampleAt(t0 + 1s), 0u) << "before the device starts";
  clock.Mark(4800, t0 + 1s);
  EXPECT_EQ(clock.SampleAt(t0 + 1s), 4800u);
  EXPECT_EQ(clock.SampleAt(t0 + 1s + 2ms), 4800u + 96);
  EXPECT_EQ(clock.SampleAt(t0 + 1s + 500ms), 4800u + 256) << "a late callback";
  EXPECT_EQ(clock.SampleAt(t0), 4800u);
}

TEST(LiveFeed, StampsOneLeadAheadInOrderAndHoldsWhatTheQueueCannotTake) {
  RegisterQueue queue(4);
  AudioClock clock(48000, 256);
  const AudioTime t0 = std::chrono::steady_clock::now();
  clock.Mark(1000, t0);
  LiveFeed feed(queue, clock, 256);
  feed.Write(0xB0, 1, t0 + 1ms);  // 48 samples into the buffer
  feed.Write(0x20, 2, t0);        // an older time never stamps earlier
  for (std::uint8_t v = 3; v <= 6; ++v) feed.Write(0xA0, v, t0 + 2ms);
  EXPECT_EQ(feed.backlog(), 2u) << "the queue holds four";

  std::vector<TimedWrite> got;
  auto drain = [&] {
    while (const TimedWrite* w = queue.Peek()) {
      got.push_back(*w);
      queue.Pop();
    }
  };
  drain();
  feed.Flush();
  EXPECT_EQ(feed.backlog(), 0u);
  drain();
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[0], (TimedWrite{1000 + 48 + 256, 0xB0, 1}));
  EXPECT_EQ(got[1], (TimedWrite{1000 + 48 + 256, 0x20, 2}));
  for (std::size_t i = 2; i < 6; ++i) {
    EXPECT_EQ(got[i].sample, 1000u + 96 + 256);
    EXPECT_EQ(got[i].value, i + 1);
  }
}

}  // namespace
}  // namespace veltribo::fm
