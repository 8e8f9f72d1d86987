#include "game/sound/sfx_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/fake_host.h"

namespace veltribo {
namespace {

using Items = std::vector<std::string>;

// Every item the reader gives until the file runs out.
Items ReadAll(const std::string& bytes) {
  testing::FakeHost host;
  host.SetText("f", bytes);
  auto opened = host.OpenFile("f");
  SfxItemReader reader(*opened.file);
  Items items;
  std::string item = "untouched";
  while (reader.ReadItem(item)) items.push_back(item);
  EXPECT_EQ(item, items.empty() ? "untouched" : items.back()) << "a failed read changed the item";
  return items;
}

struct ReaderCase {
  const char* name;
  friend void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  Items items;  // then the next read finds the end of the file
};

class ReaderTable : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTable, GivesItemsThenEnd) { EXPECT_EQ(ReadAll(GetParam().bytes), GetParam().items); }

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Items, ReaderTable,
    ::testing::Values(
        ReaderCase{"CrLfLines", "&h20&h01\r\nabc\r\n", {"&h20&h01", "abc"}},
        ReaderCase{"CrAloneEndsLine", "ab\rcd\r", {"ab", "cd"}},
        ReaderCase{"LastLineWithoutEnd", "ab\r\ncd", {"ab", "cd"}}, ReaderCase{"EmptyFile", "", {}},
        ReaderCase{"OnlySpacesAndTabs", "  \t \t", {}},
        ReaderCase{"BlankLinesAreEmptyItems", "\r\n\r\n", {"", ""}},
        ReaderCase{"LeadingSpacesAndTabsSkipped", " \t  a b\r\n\t\tc", {"a b", "c"}},
        ReaderCase{"TrailingSpacesRemovedTabsKept", "ab   \r\ncd\t \r\n", {"ab", "cd\t"}},
        ReaderCase{"CommasSplit", "a,b,,c\r\n", {"a", "b", "", "c"}},
        ReaderCase{"SpaceBeforeCommaTrimmed", "a  ,  b\r\n", {"a", "b"}},
        ReaderCase{"QuotedKeepsCommasAndLineEnds", "\"a, b\r\nc \"  ,d\r\n", {"a, b\r\nc ", "d"}},
        ReaderCase{"QuotedThenCrLf", "\"x\"  \r\ny\r\n", {"x", "y"}},
        ReaderCase{"QuotedThenOtherCharacter", "\"x\"y z\r\n", {"x", "y z"}},
        // Only a carriage return with its line feed goes with the quote; a lone
        // one is left and ends the next item at once.
        ReaderCase{"QuotedThenLoneCrLeft", "\"q\"\rab\r\n", {"q", "", "ab"}},
        ReaderCase{"QuotedThenCrLfAcrossTheWindow",
                   "\"" + std::string(509, 'x') + "\"\r\ny\r\n",
                   {std::string(509, 'x'), "y"}},
        ReaderCase{"UnclosedQuoteRunsToEnd", "\"abc\r\n", {"abc\r\n"}},
        ReaderCase{"LineFeedsDropped", "ab\ncd\r\n", {"abcd"}},
        ReaderCase{"LineFeedOnlyFileIsOneItem", "&h20\n&h21\n&h22\n", {"&h20&h21&h22"}},
        ReaderCase{"SpacesAfterLineFeedKept", "a\n  b\r\n", {"a  b"}},
        ReaderCase{"CrDirectlyAfterLfDropped", "ab\n\rcd\r\nef", {"abcd", "ef"}},
        ReaderCase{"CrAfterLfAndNulEndsItem", "ab\n\0\rcd"s, {"ab", "cd"}},
        ReaderCase{"NulsDropped", "a\0b\0\r\n"s, {"ab"}},
        ReaderCase{"CtrlZEndsFile",
                   "a\r\n\x1a"
                   "b\r\n",
                   {"a"}},
        ReaderCase{"CtrlZInsideItem",
                   "ab\x1a"
                   "cd\r\n",
                   {"ab"}},
        ReaderCase{"CtrlZInsideQuotes",
                   "\"ab\x1a"
                   "cd\"",
                   {"ab"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file of `size` bytes made by `byte(i)`, produced on demand so that a huge
// file costs nothing; counts what has been read.
class GeneratedFile : public InputFile {
 public:
  using ByteAt = char (*)(std::size_t);
  GeneratedFile(std::size_t size, ByteAt byte) : size_(size), byte_(byte) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
    std::size_t n = 0;
    for (; n < size && pos_ < size_; ++n, ++pos_)
      buffer[n] = static_cast<std::uint8_t>(byte_(pos_));
    return n;
  }
  std::size_t bytesRead() const { return pos_; }

 private:
  std::size_t size_, pos_ = 0;
  ByteAt byte_;
};

TEST(SfxItemReader, ReadsOnlyWhatTheItemsNeed) {
  // An endless run of short lines: twelve items take only the first window.
  GeneratedFile file(std::size_t{1} << 40, [](std::size_t i) { return "ab\r\n"[i % 4]; });
  SfxItemReader reader(file);
  std::string item;
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(reader.ReadItem(item));
  EXPECT_EQ(item, "ab");
  EXPECT_LE(file.bytesRead(), 1024u);
}

TEST(SfxItemReader, LongItemIsCappedAndReadingGoesOn) {
  constexpr std::size_t kLine = 8'000'000;
  GeneratedFile file(kLine + 4, [](std::size_t i) {
    return i < kLine ? static_cast<char>('a' + i % 26) : "\r\nok"[i - kLine];
  });
  SfxItemReader reader(file);
  std::string item;
  ASSERT_TRUE(reader.ReadItem(item));
  EXPECT_EQ(item.size(), SfxItemReader::kMaxItemChars);
  EXPECT_EQ(item.substr(0, 3), "abc");
  EXPECT_LE(item.capacity(), 2 * SfxItemReader::kMaxItemChars);
  ASSERT_TRUE(reader.ReadItem(item));
  EXPECT_EQ(item, "ok");
}

TEST(SfxItemReader, TrailingSpacesBeyondTheCapStillVanish) {
  // "x", then a run of spaces longer than an item may hold, then "y": the
  // spaces are inside the item and fill it up; without the "y" they are gone.
  const std::string spaces(SfxItemReader::kMaxItemChars + 10, ' ');
  EXPECT_EQ(ReadAll("x" + spaces + "\r\n"), Items{"x"});
  const Items inner = ReadAll("x" + spaces + "y\r\n");
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_EQ(inner[0], "x" + spaces.substr(0, SfxItemReader::kMaxItemChars - 1));
}

}  // namespace
}  // namespace veltribo
