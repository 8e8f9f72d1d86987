#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "frontends/trace/trace.h"

namespace veltribo {
namespace {

// The string that starts at `at` (its opening quote) as strict JSON reads it:
// nullopt for a raw control character, a byte that is not ASCII, or an
// escape JSON has not. `at` ends past the closing quote.
std::optional<std::string> ReadJsonString(const std::string& line, std::size_t& at) {
  if (line[at++] != '"') return std::nullopt;
  std::string out;
  while (at < line.size()) {
    const unsigned char c = static_cast<unsigned char>(line[at++]);
    if (c == '"') return out;
    if (c < 0x20 || c >= 0x7F) return std::nullopt;
    if (c != '\\') {
      out += static_cast<char>(c);
      continue;
    }
    const char e = line[at++];
    if (e == '"' || e == '\\' || e == '/') {
      out += e;
    } else if (e == 'u' && at + 4 <= line.size()) {
      const int unit = std::stoi(line.substr(at, 4), nullptr, 16);
      if (unit > 0xFF) return std::nullopt;  // no key holds more than bytes
      out += static_cast<char>(unit);
      at += 4;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Every key the game can hold, one byte or an extended key's two, through a
// trace line: the line is one line, and its lastKey reads back as the key.
TEST(TraceLine, EveryKeyReadsBackAsJson) {
  std::vector<std::string> keys{""};
  for (int b = 0; b < 256; ++b) {
    keys.push_back(std::string(1, static_cast<char>(b)));
    keys.push_back(std::string{'\0', static_cast<char>(b)});
    keys.push_back(std::string{static_cast<char>(b), '\\'});
  }
  GameState s;
  for (const std::string& key : keys) {
    s.lastKey = key;
    const std::string line = TraceLine(3, s);
    ASSERT_EQ(line.find('\n'), line.size() - 1) << "key of " << key.size() << " bytes";
    const std::size_t field = line.find("\"lastKey\":");
    ASSERT_NE(field, std::string::npos);
    std::size_t at = field + 10;
    const auto read = ReadJsonString(line, at);
    ASSERT_TRUE(read) << line.substr(field, 24);
    EXPECT_EQ(*read, key) << line.substr(field, 24);
    EXPECT_EQ(line[at], ',') << line.substr(field, 24);
  }
}

// JSON has no NaN nor infinity: a value that is one is null, in a field of
// its own and in a list, and the line stays one line of JSON's numbers.
TEST(TraceLine, ANumberThatIsNoneIsNull) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const double odd : {nan, inf, -inf}) {
    GameState s;
    s.shipX = static_cast<float>(odd);
    s.starX[3] = static_cast<float>(odd);
    std::string line;
    AppendTraceLine(line, 7, s);
    EXPECT_NE(line.find("\"shipX\":null,"), std::string::npos) << odd;
    EXPECT_NE(line.find("\"starX\":[0,0,0,null,0"), std::string::npos) << odd;
    for (const char* word : {"nan", "inf", "NaN"})
      EXPECT_EQ(line.find(word), std::string::npos) << word;
  }
}

// Strings of every byte that must be escaped, long ones, in a line after
// another in the same string: each byte is its six characters, none lost.
TEST(TraceLine, LongStringsOfEscapedBytesAreWrittenWhole) {
  GameState s;
  for (std::size_t i = 0; i < s.sfxLines.size(); ++i)
    s.sfxLines[i] = std::string(3000 + 1000 * i, static_cast<char>(0x80 + i));
  std::string lines;
  AppendTraceLine(lines, 1, GameState{});
  const std::size_t first = lines.size();
  AppendTraceLine(lines, 2, s);
  const std::string line = lines.substr(first);
  ASSERT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\0'), std::string::npos);
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  for (std::size_t i = 0; i < s.sfxLines.size(); ++i) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u00%02x", 0x80 + static_cast<int>(i));
    std::size_t count = 0;
    for (auto at = line.find(escape); at != std::string::npos; at = line.find(escape, at + 6))
      ++count;
    EXPECT_EQ(count, s.sfxLines[i].size()) << i;
  }
}

}  // namespace
}  // namespace veltribo
