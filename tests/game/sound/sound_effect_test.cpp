#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/fake_host.h"

namespace veltribo {
namespace {

using Values = std::vector<int>;

constexpr std::uint8_t kChannel0Regs[15] = {0xB0, 0x20, 0x23, 0x40, 0x43, 0x60, 0x63, 0x80,
                                            0x83, 0xA0, 0xBD, 0xC0, 0xE0, 0xE3, 0xB0};

// A fake host that also keeps port reads and writes in one ordered log.
class LoggingHost : public testing::FakeHost {
 public:
  struct Event {
    bool write;
    std::uint16_t port;
    std::uint8_t value;
    friend bool operator==(const Event&, const Event&) = default;
  };
  std::vector<Event> log;

  void PortOut(std::uint16_t port, std::uint8_t value) override {
    log.push_back({true, port, value});
    FakeHost::PortOut(port, value);
  }
  std::uint8_t PortIn(std::uint16_t port) override {
    log.push_back({false, port, 0});
    return FakeHost::PortIn(port);
  }
};

// The port traffic of one register write.
std::vector<LoggingHost::Event> WriteEvents(int reg, int value) {
  std::vector<LoggingHost::Event> e{{true, 0x388, static_cast<std::uint8_t>(reg)}};
  e.insert(e.end(), 6, {false, 0x388, 0});
  e.push_back({true, 0x389, static_cast<std::uint8_t>(value)});
  e.insert(e.end(), 35, {false, 0x388, 0});
  return e;
}

// Twelve CR LF lines; line 2 is `second`, the others distinct fillers.
std::string SfxFile(const std::string& second, int lines = 12) {
  std::string text;
  for (int i = 1; i <= lines; ++i)
    text += (i == 2 ? second : "&h1" + std::to_string(i % 10) + "&h00") + "\r\n";
  return text;
}

struct Player {
  LoggingHost host;
  Game game{host};
  Player() {
    game.FillOplChannelRegs();
    game.state.sfxSelect = 14;
  }
  void Play(const std::string& text) {
    host.SetText("Various.sfx", text);
    game.PlaySoundEffect();
  }
  // The values written, after checking that the registers are channel 0's
  // fifteen, each written with the full port sequence.
  Values Written(std::size_t from = 0) const {
    Values values;
    std::vector<LoggingHost::Event> expected;
    for (std::size_t i = from; i < host.portWrites.size(); i += 2) {
      values.push_back(host.portWrites[i + 1].value);
      const int k = static_cast<int>((i - from) / 2) % 15;
      auto one = WriteEvents(kChannel0Regs[k], values.back());
      expected.insert(expected.end(), one.begin(), one.end());
    }
    const std::vector<LoggingHost::Event> tail(host.log.begin() + static_cast<long>(from / 2 * 43),
                                               host.log.end());
    EXPECT_EQ(tail, expected);
    return values;
  }
};

const std::string kShot = "&h0B&h21&h31&h0D&h00&hF3&hF4&h24&h25&hAE&h00&h0C&h00&h00&h2B";
const Values kShotValues = {0x0B, 0x21, 0x31, 0x0D, 0x00, 0xF3, 0xF4, 0x24,
                            0x25, 0xAE, 0x00, 0x0C, 0x00, 0x00, 0x2B};

TEST(WriteOplRegister, SendsLowBytesWithStatusReadsBetween) {
  Player p;
  p.game.WriteOplRegister(0x1B0, -1);
  EXPECT_EQ(p.host.log, WriteEvents(0xB0, 0xFF));
}

struct PlayCase {
  const char* name;
  friend void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.name; }
  std::string file;
  Values values;
};

class PlayTable : public ::testing::TestWithParam<PlayCase> {};

TEST_P(PlayTable, WritesSecondLineToChannel0) {
  Player p;
  p.Play(GetParam().file);
  EXPECT_EQ(p.Written(), GetParam().values);
  EXPECT_EQ(p.host.opens, 1);
}

Values Padded(Values v) {
  v.resize(15, 0);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PlayTable,
    ::testing::Values(
        PlayCase{"TwelveLinesPlayLineTwo", SfxFile(kShot), kShotValues},
        PlayCase{"ExtraLinesAndChannelTokenIgnored", SfxFile(kShot + "&h05 junk", 30), kShotValues},
        PlayCase{"EmptySecondLine", SfxFile(""), Values(15, 0)},
        PlayCase{"FortyCharactersThenZeros", SfxFile(kShot.substr(0, 40)),
                 Padded({0x0B, 0x21, 0x31, 0x0D, 0x00, 0xF3, 0xF4, 0x24, 0x25, 0xAE})},
        PlayCase{"CommaInFirstLineSplitsIt", "&h77&h77," + kShot + "\r\n" + SfxFile("&h66", 10),
                 kShotValues},
        PlayCase{"CaseOfHexDoesNotMatter", SfxFile("&HBD&hbd&HbD&hBd&HFF&hff&Hab&hAB"),
                 Padded({0xBD, 0xBD, 0xBD, 0xBD, 0xFF, 0xFF, 0xAB, 0xAB})},
        // Decimal tokens round ties to even and keep their low 8 bits; tokens
        // too large for 16 bits must neither crash nor write garbage.
        PlayCase{"NumbersRoundedToLowByte",
                 SfxFile("&h01 300-2.5 2.5 0.5 1.5  -1-2579E9933E7junk&h01"),
                 Padded({0x01, 0x2C, 0xFE, 0x02, 0x00, 0x02, 0xFF, 0xFF, 0x00, 0x80, 0x00, 0x01})}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailCase {
  const char* name;
  friend void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }
  std::string file;  // empty: no file at all
  ErrorCode code;
  int itemsRead;  // items stored before the failure
};

class FailTable : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailTable, EndsTheGameBeforeAnyWrite) {
  Player p;
  if (!GetParam().file.empty()) p.host.SetText("Various.sfx", GetParam().file);
  p.game.state.sfxLines.fill("old");
  try {
    p.game.PlaySoundEffect();
    FAIL() << "no fault";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.code, GetParam().code);
  }
  EXPECT_TRUE(p.host.log.empty());
  for (int i = 0; i < 26; ++i)
    EXPECT_EQ(p.game.state.sfxLines[i] == "old", i < 14 || i >= 14 + GetParam().itemsRead) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailTable,
    ::testing::Values(FailCase{"NoFile", "", ErrorCode::kFileNotFound, 0},
                      FailCase{"ElevenLines", SfxFile(kShot, 11), ErrorCode::kInputPastEndOfFile,
                               11},
                      FailCase{"LineFeedsOnly", "&h01\n&h02\n&h03\n&h04\n&h05\n&h06\n&h07\n",
                               ErrorCode::kInputPastEndOfFile, 1},
                      FailCase{"CtrlZAfterFiveLines", SfxFile(kShot, 5) + "\x1a" + SfxFile(kShot),
                               ErrorCode::kInputPastEndOfFile, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlaySoundEffect, MissingFolderIsPathNotFound) {
  Player p;
  p.host.missingDirs = {"Various"};
  try {
    p.game.PlaySoundEffect();
    FAIL() << "no fault";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.code, ErrorCode::kPathNotFound);
  }
}

TEST(PlaySoundEffect, KeepsTheTwelveItemsInFileOrder) {
  Player p;
  p.Play("a\r\nb,c\r\n\"d\"\r\n" + SfxFile("x", 9));
  const auto& lines = p.game.state.sfxLines;
  EXPECT_EQ(lines[13], "");
  EXPECT_EQ(lines[14], "a");
  EXPECT_EQ(lines[15], "b");
  EXPECT_EQ(lines[16], "c");
  EXPECT_EQ(lines[17], "d");
  EXPECT_EQ(lines[18], "&h11&h00");
  EXPECT_EQ(lines[25], "&h18&h00");
}

TEST(PlaySoundEffect, EveryShotReadsTheFileAnew) {
  testing::StartedGame g;
  g.host.SetText("Various.sfx", SfxFile(kShot));
  const int opensAtStart = g.host.opens;
  auto shoot = [&g] {
    g.s().energy = 100;
    g.Press(keys::kDown);
    g.Passes(1);
  };
  for (int i = 0; i < 3; ++i) shoot();
  EXPECT_EQ(g.host.opens, opensAtStart + 3);
  EXPECT_EQ(g.host.portReads, 3 * 15 * 41);
  ASSERT_EQ(g.host.portWrites.size(), 3u * 30);
  for (std::size_t i = 0; i < g.host.portWrites.size(); i += 2) {
    const std::size_t k = i / 2 % 15;
    EXPECT_EQ(g.host.portWrites[i], (testing::FakeHost::PortWrite{0x388, kChannel0Regs[k]})) << i;
    EXPECT_EQ(g.host.portWrites[i + 1],
              (testing::FakeHost::PortWrite{0x389, static_cast<std::uint8_t>(kShotValues[k])}))
        << i;
  }
  // An edit between shots is heard on the next one.
  g.host.SetText("Various.sfx", SfxFile("&h01"));
  shoot();
  ASSERT_EQ(g.host.portWrites.size(), 4u * 30);
  EXPECT_EQ(g.host.portWrites[91].value, 0x01);
  EXPECT_EQ(g.host.portWrites[93].value, 0x00);
}

}  // namespace
}  // namespace veltribo
