// The README's and the man page's lists of options and settings, held against
// the one table the program reads them from.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "frontends/config/option_table.h"
#include "frontends/config/options.h"

namespace veltribo {
namespace {

using Names = std::set<std::string>;

std::string Slurp(const std::string& relative) {
  std::ifstream in(std::string(VELTRIBO_SOURCE_DIR) + "/" + relative, std::ios::binary);
  EXPECT_TRUE(in) << relative;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "--scale N", "--mute": each option as --help writes its left column.
Names TableOptions() {
  Names names;
  for (const auto& entry : OptionTable())
    names.insert(std::string(entry.name) +
                 (entry.argument.empty() ? "" : " " + std::string(entry.argument)));
  return names;
}

Names TableSettings() {
  Names keys;
  for (const auto& entry : OptionTable())
    if (entry.group != SettingGroup::kNone) keys.insert(std::string(SettingKey(entry)));
  keys.insert("bind");  // the settings file's own: no option gives it
  return keys;
}

// The first cells of the README's option table: "| `--keys FILE` | ...".
Names ReadmeOptions(const std::string& readme) {
  Names names;
  std::istringstream in(readme);
  const std::regex option("`(--[a-z-]+(?: [A-Z]+)?)`");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| `--", 0) != 0) continue;
    const std::string cell = line.substr(0, line.find(" | "));
    for (std::sregex_iterator m(cell.begin(), cell.end(), option), end; m != end; ++m)
      names.insert((*m)[1]);
  }
  return names;
}

// The README's example settings file: the first word of each line of the
// block under "## Settings".
Names ReadmeSettings(const std::string& readme) {
  Names keys;
  const auto section = readme.find("## Settings");
  const auto open = readme.find("```\n", section);
  const auto close = readme.find("```", open + 4);
  std::istringstream in(readme.substr(open + 4, close - open - 4));
  for (std::string line; std::getline(in, line);) keys.insert(line.substr(0, line.find(' ')));
  return keys;
}

std::string Unescaped(std::string text) {
  for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
  return text;
}

// ".B \-\-mute" and ".BI \-\-keys " FILE"" under .SH OPTIONS.
Names ManOptions(const std::string& page) {
  Names names;
  const auto begin = page.find(".SH OPTIONS");
  std::istringstream in(page.substr(begin, page.find(".SH ", begin + 1) - begin));
  const std::regex option(R"re(^\.BI? (--[a-z-]+)(?: " ([A-Z]+)")?$)re");
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    line = Unescaped(line);
    if (std::regex_match(line, m, option))
      names.insert(m[1].str() + (m[2].matched ? " " + m[2].str() : ""));
  }
  return names;
}

TEST(OptionDocs, TheReadmeAndTheManPageListEveryOptionOfTheTable) {
  const Names table = TableOptions();
  EXPECT_EQ(ReadmeOptions(Slurp("README.md")), table);
  EXPECT_EQ(ManOptions(Slurp("packaging/veltribo.6.in")), table);
}

TEST(OptionDocs, TheReadmeAndTheManPageNameEverySetting) {
  EXPECT_EQ(ReadmeSettings(Slurp("README.md")), TableSettings());
  const std::string page = Unescaped(Slurp("packaging/veltribo.6.in"));
  const std::string files = page.substr(page.find(".SH FILES"));
  for (const auto& key : TableSettings())
    EXPECT_NE(files.find(key), std::string::npos) << key << " is not under FILES";
}

// Every row appears in --help as its left column, in the table's order.
TEST(OptionDocs, TheHelpListsTheTableInOrder) {
  const std::string help = UsageText();
  std::size_t at = 0;
  for (const auto& entry : OptionTable()) {
    std::string left = "\n  " + std::string(entry.name);
    if (!entry.argument.empty()) left += " " + std::string(entry.argument);
    const auto found = help.find(left + " ", at);
    ASSERT_NE(found, std::string::npos) << entry.name;
    at = found + 1;
  }
}

}  // namespace
}  // namespace veltribo
