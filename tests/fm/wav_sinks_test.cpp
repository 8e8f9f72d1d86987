#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fm/wav_writer.h"
#include "support/memory_sink.h"

namespace veltribo::fm {
namespace {

// A sink that only takes bytes, as a pipe's would if it said nothing of
// seeking: it must be treated as a stream, since going back would be lost.
struct WriteOnlySink : ByteSink {
  void Write(std::span<const std::uint8_t> b) override {
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  std::vector<std::uint8_t> bytes;
};

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The header's two sizes for each kind of sink: the exact ones where the
// writer can go back to the start, "unknown" wherever it cannot.
TEST(WavSinks, HeaderSizesByWhetherTheSinkCanGoBack) {
  struct Row {
    const char* sink;
    std::uint32_t riff, data;
  };
  for (const Row& row :
       {Row{"seekable memory", 36 + 6, 6}, Row{"memory stream", 0xFFFFFFFFu, 0xFFFFFFFFu - 36},
        Row{"write-only sink", 0xFFFFFFFFu, 0xFFFFFFFFu - 36}}) {
    std::unique_ptr<ByteSink> sink;
    const std::vector<std::uint8_t>* bytes = nullptr;
    std::string kind = row.sink;
    if (kind == "write-only sink") {
      auto s = std::make_unique<WriteOnlySink>();
      bytes = &s->bytes;
      sink = std::move(s);
    } else {
      auto s = std::make_unique<veltribo::testing::MemorySink>(kind == "seekable memory");
      bytes = &s->bytes;
      sink = std::move(s);
    }
    WavWriter wav(*sink, 48000);
    wav.Append(std::vector<std::int16_t>{1, 2, 3});
    ASSERT_TRUE(wav.Finish());
    ASSERT_EQ(bytes->size(), 44u + 6) << row.sink;
    EXPECT_EQ(Le32(*bytes, 4), row.riff) << row.sink;
    EXPECT_EQ(Le32(*bytes, 40), row.data) << row.sink;
  }
}

}  // namespace
}  // namespace veltribo::fm
