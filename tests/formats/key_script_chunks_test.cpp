// A key script read as it comes: wherever the reads cut the text (a line's
// end, its middle, a long line across the reader's block), the script and
// every refusal are those of the whole text read at once.
#include <gtest/gtest.h>

#include <string>

#include "formats/key_script.h"

namespace veltribo {
namespace {

// What a script comes to: its seed, keys and first refusal, in one string.
std::string Outcome(const Result<KeyScript>& script) {
  if (!script) return "refused: " + script.message();
  std::string out = script->seed ? "seed " + std::to_string(*script->seed) : "no seed";
  for (const ScriptedKey& k : script->keys.ToVector())
    out += " | " + std::to_string(k.pass) + ":" + k.key;
  return out;
}

std::string FedInTwo(const std::string& text, std::size_t cut) {
  KeyScriptReader reader("k.keys");
  if (Status fed = reader.Feed(std::string_view(text).substr(0, cut)); !fed)
    return "refused: " + fed.message();
  if (Status fed = reader.Feed(std::string_view(text).substr(cut)); !fed)
    return "refused: " + fed.message();
  return Outcome(reader.Finish());
}

TEST(KeyScriptChunks, EveryCutGivesTheWholeTextsScriptOrRefusal) {
  const std::string longest(kMaxScriptLine, '#');
  const std::string tooLong(kMaxScriptLine + 1, '#');
  const std::string recording = std::string(kRecordingHeader) + "\n";
  struct Case {
    const char* what;
    std::string text;
    bool refused;
  } cases[] = {
      {"a line at the limit between keys",
       "seed 123456789012345.67\n1 up\n" + longest + "\n2 left\n", false},
      {"a line at the limit, last and unended", "1 up\n" + longest, false},
      {"a line one over the limit", "1 up\n" + tooLong + "\n2 left\n", true},
      {"a line one over the limit, unended", "1 up\n" + tooLong, true},
      {"a recording cut in its last line", recording + "seed 7\n1 up\n2 pgdn\n3 pg", false},
      {"a CR LF script", "seed 7\r\n1 up\r\n2 a\r\n", false},
      {"a refusal on its third line", "1 up\n2 down\n3 nokey\n4 left\n", true},
  };
  for (const Case& c : cases) {
    const std::string whole = Outcome(ParseKeyScript(c.text, "k.keys"));
    EXPECT_EQ(whole.starts_with("refused"), c.refused) << c.what << ": " << whole;
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut)
      ASSERT_EQ(FedInTwo(c.text, cut), whole) << c.what << ", cut at " << cut;
  }
}

// The limit on a script's length is its last byte's: fed in pieces, a script
// of exactly that length is read, one byte more refused, wherever it comes.
TEST(KeyScriptChunks, AScriptOfTheLongestLengthIsReadAndOneByteMoreRefused) {
  std::string piece;
  while (piece.size() < (1u << 20)) piece += "# " + std::string(1021, 'x') + "\n";
  ASSERT_EQ(piece.size(), 1u << 20);
  ASSERT_EQ(kMaxScriptBytes % piece.size(), 0u);
  for (const bool over : {false, true}) {
    KeyScriptReader reader("k.keys");
    Status fed;
    for (std::uint64_t n = 0; fed && n < kMaxScriptBytes / piece.size(); ++n)
      fed = reader.Feed(piece);
    if (over && fed) fed = reader.Feed("\n");
    EXPECT_EQ(bool(fed), !over) << fed.message();
    if (!over) {
      EXPECT_TRUE(reader.Finish());
    }
  }
}

}  // namespace
}  // namespace veltribo
