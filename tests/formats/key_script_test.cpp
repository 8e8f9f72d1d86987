// Key scripts read as a stream: the limits on a line and on the whole, keys
// in pass order however they came, and the one rule for a seed.
#include "formats/key_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

namespace veltribo {
namespace {

TEST(KeyScript, KeysComeInPassOrderKeepingFileOrderWithinAPass) {
  KeyScriptReader reader("k.keys");
  // Fed in pieces that cut lines and keys apart, as a pipe delivers them.
  const std::string text = "9 up\n3 left\n3 0x41\n1000000000000 esc\n3 right\n9 0x00\n9 0x0000\n";
  for (std::size_t at = 0; at < text.size(); at += 4) ASSERT_TRUE(reader.Feed(text.substr(at, 4)));
  auto script = reader.Finish();
  ASSERT_TRUE(script) << script.message();
  const std::vector<ScriptedKey> want = {{3, std::string{'\0', 'K'}}, {3, "A"},
                                         {3, std::string{'\0', 'M'}}, {9, std::string{'\0', 'H'}},
                                         {9, std::string(1, '\0')},   {9, std::string(2, '\0')},
                                         {1000000000000, "\x1b"}};
  EXPECT_EQ(script->keys.ToVector(), want);
  KeyScriptPlayer player(script->keys);
  std::vector<std::string> pass3;
  player.KeysFor(3, [&](const std::string& k) { pass3.push_back(k); });
  EXPECT_EQ(pass3.size(), 3u);
}

TEST(KeyScript, KeysInAnyOrderComeOutAsAStableSortPutsThem) {
  std::mt19937 rng(5);
  for (int passes : {1, 3, 50, 100000}) {  // many equal passes, to very few
    KeyTrack track;
    std::vector<ScriptedKey> want;
    for (int i = 0; i < 5000; ++i) {
      const ScriptedKey k{std::uniform_int_distribution<std::uint64_t>(1, passes)(rng),
                          i % 3 == 0 ? std::string{'\0', static_cast<char>('A' + i % 26)}
                                     : std::string(1, static_cast<char>('a' + i % 26))};
      track.Add(k.pass, k.key);
      want.push_back(k);
    }
    std::stable_sort(want.begin(), want.end(),
                     [](const ScriptedKey& a, const ScriptedKey& b) { return a.pass < b.pass; });
    track.Sort();
    EXPECT_EQ(track.ToVector(), want) << passes;
    EXPECT_LE(track.bytesUsed(), 5000u * 5);
  }
}

TEST(KeyScript, AnUnsortedTrackIsNeverReadHalf) {
  KeyTrack track;
  for (auto [pass, key] : {std::pair{5, "a"}, {2, "b"}, {9, "c"}, {2, "d"}}) track.Add(pass, key);
  ASSERT_FALSE(track.sorted());
  // Read as it is, the cursor would see the first run only (5 a).
  EXPECT_THROW(KeyTrack::Cursor{track}, std::logic_error);
  KeyScriptPlayer player(track);  // sorts what it is given
  std::vector<ScriptedKey> played;
  for (std::uint64_t pass = 1; pass <= 10; ++pass)
    player.KeysFor(pass, [&](const std::string& k) { played.push_back({pass, k}); });
  const std::vector<ScriptedKey> want{{2, "b"}, {2, "d"}, {5, "a"}, {9, "c"}};
  EXPECT_EQ(played, want);
}

// A recording cut anywhere (the program killed as it wrote) reads as its
// whole lines: a torn last line is dropped, never refused nor misread ("20 p"
// of "20 pgdn"). A script without that first line may end without a line feed.
TEST(KeyScript, ARecordingCutAnywhereReadsAsItsWholeLines) {
  const std::string recording =
      std::string(kRecordingHeader) + "\nseed 4711.25\n3 up\n20 pgdn\n20 0x41\n1234 esc\n";
  for (std::size_t cut = kRecordingHeader.size() + 1; cut <= recording.size(); ++cut) {
    const std::string text = recording.substr(0, cut);
    SCOPED_TRACE(text);
    auto script = ParseKeyScript(text, "r.keys");
    ASSERT_TRUE(script) << script.message();
    auto whole = ParseKeyScript(text.substr(0, text.rfind('\n') + 1), "r.keys");
    ASSERT_TRUE(whole) << whole.message();
    EXPECT_EQ(script->keys.ToVector(), whole->keys.ToVector());
    EXPECT_EQ(script->seed, whole->seed);
  }
  for (const char* hand : {"3 up", "# mine\n3 up", "# veltribo key recording (mine)\n3 up"}) {
    auto script = ParseKeyScript(hand, "k.keys");
    ASSERT_TRUE(script) << script.message();
    EXPECT_EQ(script->keys.size(), 1u) << hand;
  }
  EXPECT_TRUE(ParseKeyScript("3 up\n20 p", "k.keys")) << "a key of its own, in a script";
  EXPECT_EQ(ParseKeyScript("3 up\n20 pg", "k.keys").message(), "k.keys:2: unknown key 'pg'");
}

TEST(KeyScript, ALongLineOrAHugeScriptIsRefusedNamingTheFile) {
  KeyScriptReader longLine("k.keys");
  EXPECT_EQ(longLine.Feed("1 up\n" + std::string(kMaxScriptLine + 1, '#')).message(),
            "k.keys:2: line longer than 4096 bytes");
  const std::string atTheLimit = "2 up" + std::string(kMaxScriptLine - 4, ' ') + "\n";
  EXPECT_TRUE(KeyScriptReader("k.keys").Feed(atTheLimit));
  KeyScriptReader huge("big.keys");
  const std::string block(1 << 20, '\n');  // a mebibyte of empty lines
  Status fed;
  for (int i = 0; i <= 64 && fed; ++i) fed = huge.Feed(block);
  ASSERT_FALSE(fed);
  EXPECT_EQ(fed.message(), "big.keys: longer than 64 MiB, too long for a key script");
}

// An editor's marks of its encoding: a UTF-8 byte order mark at the start is
// passed over (fed whole or cut apart), anywhere else it is text; UTF-16 is
// named.
TEST(KeyScript, AByteOrderMarkIsPassedOverAndUtf16Named) {
  const std::string plain = "seed 7\r\n1 up\r\n";
  const auto want = ParseKeyScript(plain, "k.keys");
  ASSERT_TRUE(want);
  const std::string marked = "\xEF\xBB\xBF" + plain;
  for (std::size_t piece : {1u, 2u, 3u, 64u}) {
    KeyScriptReader reader("k.keys");
    for (std::size_t at = 0; at < marked.size(); at += piece)
      ASSERT_TRUE(reader.Feed(marked.substr(at, piece))) << piece;
    auto got = reader.Finish();
    ASSERT_TRUE(got) << got.message();
    EXPECT_EQ(got->seed, want->seed);
    EXPECT_EQ(got->keys.ToVector(), want->keys.ToVector());
  }
  const struct {
    std::string text;
    const char* message;
  } refused[] = {
      {"\xEF\xBB\xBF\xEF\xBB\xBF" "1 up\n", "k.keys:1: pass number expected, not '\\xEF\\xBB\\xBF1'"},
      {"1 up\n\xEF\xBB\xBF" "2 up\n", "k.keys:2: pass number expected, not '\\xEF\\xBB\\xBF2'"},
      {std::string("\xFF\xFE"
                   "1\0 \0u\0p\0\n\0",
                   12),
       "k.keys: the file is UTF-16 text; save it as UTF-8"},
      {std::string("\xFE\xFF\0"
                   "1\0 \0u\0p\0\n",
                   12),
       "k.keys: the file is UTF-16 text; save it as UTF-8"},
  };
  for (const auto& r : refused) EXPECT_EQ(ParseKeyScript(r.text, "k.keys").message(), r.message);
}

TEST(KeyScript, AUtf8ByteOrderMarkIsSkippedAndUtf16Refused) {
  // Fed whole and a byte at a time: the mark may come cut apart.
  auto read = [](const std::string& text, std::size_t piece) {
    KeyScriptReader reader("k.keys");
    for (std::size_t at = 0; at < text.size(); at += piece)
      if (Status fed = reader.Feed(text.substr(at, piece)); !fed) return fed.message();
    auto script = reader.Finish();
    return script ? std::to_string(script->seed.value_or(-1)) + " " +
                        std::to_string(script->keys.size())
                  : script.message();
  };
  const std::pair<std::string, std::string> cases[] = {
      {"\xEF\xBB\xBFseed 7\n1 up\n", "7.000000 1"},
      {"\xEF\xBB\xBF", "-1.000000 0"},
      {"1 up\n", "-1.000000 1"},
      {"\n", "-1.000000 0"},
      // Only at the start, and only the whole mark.
      {"1 up\n\xEF\xBB\xBFseed 7\n", "k.keys:2: pass number expected, not '\\xEF\\xBB\\xBFseed'"},
      {"\xEF\xBBseed 7\n", "k.keys:1: pass number expected, not '\\xEF\\xBBseed'"},
      {std::string("\xFF\xFEs\0e\0", 6),
       "k.keys: the file is UTF-16 text; save it as UTF-8"},
      {"\xFE\xFF\0s", "k.keys: the file is UTF-16 text; save it as UTF-8"},
      {"\xFF\xFE", "k.keys: the file is UTF-16 text; save it as UTF-8"},
  };
  for (const auto& [text, want] : cases)
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, text.size() + 1})
      EXPECT_EQ(read(text, piece), want) << text << " in pieces of " << piece;
}

TEST(KeyScript, AKeyTakesAFewBytesWhateverTheText) {
  KeyTrack track;
  for (std::uint64_t pass = 1; pass <= 100000; ++pass)
    track.Add(pass * 3, std::string_view("\0H", 2));  // up, NUL and all
  EXPECT_EQ(track.size(), 100000u);
  EXPECT_LE(track.bytesUsed(), 100000u * 3);
}

TEST(KeyScript, OneRuleForTheSeed) {
  struct Case {
    const char* text;
    std::optional<double> seed;
  };
  const Case cases[] = {
      {"7", 7.0},
      {"-3", -3.0},
      {"4521.37", 4521.37},
      {"1e5", 1e5},
      {"9007199254740991", 9007199254740991.0},
      {"9007199254740992", std::nullopt},
      {"9007199254740993", std::nullopt},
      {"-9223372036854775808", std::nullopt},
      {"1e300", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"0x10", std::nullopt},
      {"+1", std::nullopt},
      {"", std::nullopt},
      {"1 ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSeed(c.text), c.seed) << c.text;
}

}  // namespace
}  // namespace veltribo
