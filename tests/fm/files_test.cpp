#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fm/adlib_card.h"
#include "fm/offline_renderer.h"
#include "fm/opl_log.h"
#include "fm/wav_writer.h"
#include "fm_signal.h"
#include "support/memory_sink.h"

namespace veltribo::fm {
namespace {

std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}

std::vector<std::int16_t> WavSamples(const std::vector<std::uint8_t>& b) {
  std::vector<std::int16_t> s;
  for (std::size_t i = 44; i + 1 < b.size(); i += 2)
    s.push_back(static_cast<std::int16_t>(Le(b, i, 2)));
  return s;
}

TEST(WavWriter, HeaderAndDataAreComplete) {
  veltribo::testing::MemorySink sink;
  WavWriter wav(sink, 48000);
  const std::vector<std::int16_t> a{0, 1, -1, 32767}, b{-32768, 0x1234};
  wav.Append(a);
  wav.Append(b);
  ASSERT_TRUE(wav.Finish());

  const auto& bytes = sink.bytes;
  ASSERT_EQ(bytes.size(), 44u + 12);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(Le(bytes, 4, 4), 36u + 12);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Le(bytes, 16, 4), 16u);
  EXPECT_EQ(Le(bytes, 20, 2), 1u);  // PCM
  EXPECT_EQ(Le(bytes, 22, 2), 1u);  // mono
  EXPECT_EQ(Le(bytes, 24, 4), 48000u);
  EXPECT_EQ(Le(bytes, 28, 4), 96000u);
  EXPECT_EQ(Le(bytes, 32, 2), 2u);
  EXPECT_EQ(Le(bytes, 34, 2), 16u);
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  EXPECT_EQ(Le(bytes, 40, 4), 12u);
  EXPECT_EQ(bytes[44 + 6], 0xFF);  // 32767, low byte first
  EXPECT_EQ(bytes[44 + 7], 0x7F);
  EXPECT_EQ(WavSamples(bytes), (std::vector<std::int16_t>{0, 1, -1, 32767, -32768, 0x1234}));
}

TEST(WavWriter, AStreamSaysItsLengthIsUnknownAndNeverGoesBack) {
  veltribo::testing::MemorySink pipe(/*canSeek=*/false);
  WavWriter wav(pipe, 48000);
  wav.Append(std::vector<std::int16_t>{5, -5});
  ASSERT_TRUE(wav.Finish());
  ASSERT_EQ(pipe.bytes.size(), 44u + 4);
  EXPECT_EQ(Le(pipe.bytes, 4, 4), 0xFFFFFFFFu);
  EXPECT_EQ(Le(pipe.bytes, 40, 4), 0xFFFFFFFFu - 36);
  EXPECT_EQ(WavSamples(pipe.bytes), (std::vector<std::int16_t>{5, -5}));
}

// The longest recording a WAV can hold (its sizes are 32 bits) is written
// whole, its header saying so; one sample more is refused, never wrapped.
TEST(WavWriter, TheLongestRecordingIsWrittenAndOneSampleMoreRefused) {
  struct Counted : ByteSink {
    void Write(std::span<const std::uint8_t> bytes) override { size += bytes.size(); }
    bool seekable() const override { return true; }
    void WriteAt(std::uint64_t, std::span<const std::uint8_t> bytes) override {
      header.assign(bytes.begin(), bytes.end());
    }
    std::uint64_t size = 0;
    std::vector<std::uint8_t> header;
  };
  const std::uint64_t longest = (0xFFFFFFFFull - 36) / 2;  // samples
  const std::vector<std::int16_t> second(1 << 20, 7);
  for (const bool over : {false, true}) {
    Counted sink;
    WavWriter wav(sink, 48000);
    std::uint64_t written = 0;
    for (; written + second.size() <= longest; written += second.size()) wav.Append(second);
    wav.Append(std::span(second).first(longest - written + (over ? 1 : 0)));
    const Status done = wav.Finish();
    if (over) {
      EXPECT_EQ(done.message(), "longer than a WAV file can hold");
      continue;
    }
    ASSERT_TRUE(done) << done.message();
    EXPECT_EQ(sink.size, 44 + 2 * longest);
    ASSERT_EQ(sink.header.size(), 44u);
    EXPECT_EQ(Le(sink.header, 40, 4), 2 * longest);
    EXPECT_EQ(Le(sink.header, 4, 4), 36 + 2 * longest);
  }
}

TEST(OplLog, Lines) {
  EXPECT_EQ(OplLog::Line(12, 0xB0, 0x2A), "12 B0 2A\n");
  EXPECT_EQ(OplLog::Line(0, 0x01, 0x00), "0 01 00\n");
  EXPECT_EQ(OplLog::Line(18446744073709551615ull, 0xff, 0x0f), "18446744073709551615 FF 0F\n");
}

constexpr int kRate = OplChip::kNativeRate;

TEST(OfflineRenderer, PassesSpanExactlyTheirSamples) {
  // 49716 / 70 is not whole: the passes take 710 or 711 samples, none lost.
  std::uint64_t total = 0;
  std::vector<std::size_t> lengths;
  OfflineRenderer r(70, [&](std::span<const std::int16_t> s) { total += s.size(); });
  for (std::uint64_t pass = 0; pass < 70; ++pass) {
    const std::uint64_t before = total;
    r.EndPass(pass);
    lengths.push_back(total - before);
    EXPECT_EQ(r.samplesRendered(), OfflineRenderer::PassStart(pass + 1, kRate, 70));
  }
  EXPECT_EQ(total, 49716u);
  EXPECT_EQ(lengths[0], 710u);
  EXPECT_EQ(lengths[4], 711u);
  r.EndPass(100);  // passes 70..99 not told of: rendered as they were
  EXPECT_EQ(total, OfflineRenderer::PassStart(101, kRate, 70));
  EXPECT_EQ(OfflineRenderer::PassStart(3, 48000, 70), 2057u);
  EXPECT_THROW(OfflineRenderer(0, nullptr), std::invalid_argument);
}

std::vector<std::int16_t> RenderScript(const std::vector<int>& shotPasses, int passes) {
  std::vector<std::int16_t> out;
  OfflineRenderer r(
      70, [&](std::span<const std::int16_t> s) { out.insert(out.end(), s.begin(), s.end()); });
  testing::Patch shot = testing::HeldTone(0x241, 5);
  shot[1].second = shot[2].second = 0x01;  // dies away by itself,
  shot[6].second = 0xF5;                   // decaying at rate 5
  shot[8].second = 0xFF;                   // all the way down: a sustain level of 0 would end
                                           // the decay at once and release in 3 ms
  for (int pass = 1; pass <= passes; ++pass) {
    if (std::find(shotPasses.begin(), shotPasses.end(), pass) != shotPasses.end())
      for (auto [reg, value] : shot) r.Write(reg, value);
    r.EndPass(static_cast<std::uint64_t>(pass));
  }
  return out;
}

TEST(OfflineRenderer, SameScriptSameSamplesAndBurstsStartAtTheirPass) {
  const std::vector<int> shots{3, 40, 41};
  const auto a = RenderScript(shots, 120), b = RenderScript(shots, 120);
  ASSERT_EQ(a.size(), OfflineRenderer::PassStart(121, kRate, 70));
  EXPECT_EQ(a, b);
  const auto start = OfflineRenderer::PassStart(3, kRate, 70);
  EXPECT_EQ(testing::Peak(std::span(a).first(start)), 0);
  // The chip takes a few samples per write and a short attack.
  EXPECT_GT(testing::Peak(std::span(a).subspan(start, 100)), 1000);
  const double want = testing::ExpectedPitch(0x241, 5);
  EXPECT_NEAR(testing::Pitch(std::span(a).subspan(start + 200, 1500), kRate), want, want * 0.01);
}

TEST(AdlibCard, LogsEveryWriteWithItsPassAndRecordsTheWav) {
  veltribo::testing::MemorySink log, wav;
  AdlibCard card;
  card.Open({&log, &wav, 70, kDefaultVolume});
  struct Live : LiveOutput {
    std::vector<std::pair<int, int>> writes;
    int passes = 0;
    void Write(std::uint8_t reg, std::uint8_t value) override { writes.emplace_back(reg, value); }
    void EndPass() override { ++passes; }
  } live;
  card.SetLive(&live);
  auto write = [&](std::uint8_t reg, std::uint8_t value) {
    card.Out(0x388, reg);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(card.In(0x388), 0x06);
    card.Out(0x389, value);
  };
  for (std::uint64_t pass = 1; pass <= 10; ++pass) {
    card.BeginPass(pass);
    if (pass == 2 || pass == 7)
      for (auto [reg, value] : testing::HeldTone(0x141, 4)) write(reg, value);
    card.EndPass(pass);
  }
  ASSERT_TRUE(card.Close());

  const std::string text = log.text();
  EXPECT_EQ(text.substr(0, 18), "2 B0 11\n2 20 21\n2 ");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 30);
  EXPECT_NE(text.find("7 B0 31\n"), std::string::npos);
  EXPECT_EQ(live.writes.size(), 30u);
  EXPECT_EQ(live.passes, 10);
  const auto& bytes = wav.bytes;
  EXPECT_EQ(bytes.size(), 44 + 2 * OfflineRenderer::PassStart(11, kRate, 70));
  const auto samples = WavSamples(bytes);
  EXPECT_EQ(testing::Peak(std::span(samples).first(OfflineRenderer::PassStart(2, kRate, 70))), 0);
  EXPECT_GT(testing::Peak(samples), 2000);
}

// The recording spans its passes at the run's rate, the lowest (1) too; a
// rate of 0 is the game's own.
TEST(AdlibCard, TheRecordingSpansItsPassesAtAnyRate) {
  for (const int fps : {1, 7, 70, 0}) {
    SCOPED_TRACE(fps);
    veltribo::testing::MemorySink wav;
    AdlibCard card;
    card.Open({nullptr, &wav, fps, kDefaultVolume});
    for (std::uint64_t pass = 1; pass <= 3; ++pass) {
      card.BeginPass(pass);
      card.EndPass(pass);
    }
    ASSERT_TRUE(card.Close());
    EXPECT_EQ(wav.bytes.size(), 44 + 2 * OfflineRenderer::PassStart(4, kRate, fps ? fps : 70));
  }
}

// A closed card touches none of its outputs: writes after it reach neither
// the log nor the recording, and a second Close neither writes the header
// again over the finished file nor fails.
TEST(AdlibCard, AClosedCardTouchesNoneOfItsOutputs) {
  veltribo::testing::MemorySink log, wav;
  AdlibCard card;
  card.Open({&log, &wav, 70, kDefaultVolume});
  card.BeginPass(1);
  card.EndPass(1);
  ASSERT_TRUE(card.Close());
  ASSERT_GT(wav.bytes.size(), 44u);
  std::fill(wav.bytes.begin(), wav.bytes.begin() + 44, std::uint8_t{0});
  const auto logged = log.bytes, recorded = wav.bytes;
  card.BeginPass(2);
  for (auto [reg, value] : testing::HeldTone(0x141, 4)) {
    card.Out(AdlibCard::kAddressPort, reg);
    card.Out(AdlibCard::kDataPort, value);
  }
  card.EndPass(2);
  EXPECT_TRUE(card.Close());
  EXPECT_EQ(log.bytes, logged);
  EXPECT_EQ(wav.bytes, recorded);
}

}  // namespace
}  // namespace veltribo::fm
