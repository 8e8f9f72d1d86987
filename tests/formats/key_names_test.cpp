#include "formats/key_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace veltribo {
namespace {

TEST(KeyNames, EveryNamedKeyReadsBackAsItselfAndNoCodeHasTwoNames) {
  std::set<std::string_view> names, codes;
  for (const PcKey& k : PcKeys()) {
    SCOPED_TRACE(std::string(k.name));
    EXPECT_TRUE(names.insert(k.name).second);
    EXPECT_TRUE(codes.insert(k.code).second);
    ASSERT_TRUE(k.code.size() == 1 || (k.code.size() == 2 && k.code[0] == '\0'));
    EXPECT_EQ(KeyFromName(k.name), std::string(k.code));
    EXPECT_EQ(KeyName(k.code), k.name);
    // A name is one word of a key script and never a key standing for itself.
    EXPECT_GT(k.name.size(), 1u);
    EXPECT_EQ(k.name.find_first_of(" \t#"), std::string_view::npos);
  }
}

TEST(KeyNames, NamesAndTheCodesTheyStandFor) {
  const struct {
    const char* name;
    std::string key;
  } cases[] = {
      // What scripts could always say keeps its meaning.
      {"up", {'\0', 'H'}}, {"down", {'\0', 'P'}}, {"left", {'\0', 'K'}}, {"right", {'\0', 'M'}},
      {"esc", "\x1b"}, {"space", " "}, {"enter", "\r"}, {"a", "a"}, {"A", "A"}, {"0x41", "A"},
      {"0x09", "\t"}, {"0x00", std::string(1, '\0')},
      // The PC's two-character keys, by name and as 0 + scan code.
      {"f2", {'\0', 0x3C}}, {"f7", {'\0', 0x41}}, {"home", {'\0', 0x47}}, {"end", {'\0', 0x4F}},
      {"pgup", {'\0', 0x49}}, {"pgdn", {'\0', 0x51}}, {"ins", {'\0', 0x52}}, {"del", {'\0', 0x53}},
      {"shift-tab", {'\0', 0x0F}}, {"alt-x", {'\0', 0x2D}}, {"ctrl-f1", {'\0', 0x5E}},
      {"f12", {'\0', static_cast<char>(0x86)}}, {"0x003C", {'\0', 0x3C}}, {"0x0048", {'\0', 'H'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyFromName(c.name), c.key);
  }
  for (const char* bad : {"F2", "jump", "0x", "0x1", "0x123", "0x0148", "0xZZ", "#", " ", "\x7f"})
    EXPECT_EQ(KeyFromName(bad), std::nullopt) << bad;
}

TEST(KeyNames, KeysWithoutANameAreWrittenSoTheyReadBack) {
  for (const std::string& key : {std::string("#"), std::string("\x01"), std::string("\x7f"),
                                std::string{'\0', 0x4C}, std::string{'\0', '\0'}}) {
    const std::string name = KeyName(key);
    EXPECT_EQ(KeyFromName(name), key) << name;
  }
  EXPECT_EQ(KeyName("#"), "0x23");
  EXPECT_EQ(KeyName(std::string{'\0', 0x4C}), "0x004C");
}

}  // namespace
}  // namespace veltribo
