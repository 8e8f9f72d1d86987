#include "formats/key_names.h"

#include <gtest/gtest.h>

#include <map>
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
  // Every key without a character, against the scan codes of the PC's keyboard.
  std::map<std::string, int> pc = {
      {"home", 0x47},       {"up", 0x48},        {"pgup", 0x49},       {"left", 0x4B},
      {"right", 0x4D},      {"end", 0x4F},       {"down", 0x50},       {"pgdn", 0x51},
      {"ins", 0x52},        {"del", 0x53},       {"shift-tab", 0x0F},  {"ctrl-2", 0x03},
      {"ctrl-prtsc", 0x72}, {"ctrl-left", 0x73}, {"ctrl-right", 0x74}, {"ctrl-end", 0x75},
      {"ctrl-pgdn", 0x76},  {"ctrl-home", 0x77}, {"ctrl-pgup", 0x84}};
  for (int i = 0; i < 12; ++i) {
    const std::string f = "f" + std::to_string(i + 1);
    const bool old = i < 10;  // F11 and F12 came later, and got codes of their own
    pc[f] = old ? 0x3B + i : 0x85 + i - 10;
    pc["shift-" + f] = old ? 0x54 + i : 0x87 + i - 10;
    pc["ctrl-" + f] = old ? 0x5E + i : 0x89 + i - 10;
    pc["alt-" + f] = old ? 0x68 + i : 0x8B + i - 10;
  }
  // Alt and a letter give the letter's scan code, row by row of the keyboard.
  for (const auto& [row, first] :
       {std::pair{"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}})
    for (int i = 0; row[i] != '\0'; ++i) pc[std::string("alt-") + row[i]] = first + i;
  const char* digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "minus", "equals"};
  for (int i = 0; i < 12; ++i) pc[std::string("alt-") + digits[i]] = 0x78 + i;
  std::size_t twoCharacterKeys = 0;
  for (const PcKey& k : PcKeys()) {
    if (k.code.size() != 2) continue;
    ++twoCharacterKeys;
    ASSERT_TRUE(pc.count(std::string(k.name))) << k.name;
    EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(k.code[1])), pc[std::string(k.name)])
        << k.name;
  }
  EXPECT_EQ(twoCharacterKeys, pc.size());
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
