// The README's and the man page's lists of options and settings, held against
// the one table the program reads them from: veltribo-docs writes both lists
// from it (the man page's when building, the committed README's on request).
#include "docs/option_docs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// The man page as the build writes it from its template.
std::string ManPage() {
  const auto page = docs::ManPage(Slurp("packaging/veltribo.6.in"));
  EXPECT_TRUE(page) << page.message();
  return page ? *page : "";
}

TEST(OptionDocs, TheReadmesTableIsTheOneWrittenFromTheTable) {
  const std::string readme = Slurp("README.md");
  const auto written = docs::WithReadmeOptionTable(readme);
  ASSERT_TRUE(written) << written.message();
  EXPECT_EQ(*written, readme)
      << "README.md's table of options is stale: cmake --build build/release --target "
         "readme_options";
}

TEST(OptionDocs, TheReadmeAndTheManPageListEveryOptionOfTheTable) {
  const Names table = TableOptions();
  EXPECT_EQ(ReadmeOptions(Slurp("README.md")), table);
  EXPECT_EQ(ManOptions(ManPage()), table);
}

// A template without the place for the list, or naming a figure no option
// has, is refused rather than written without it.
TEST(OptionDocs, AManPageTemplateWithoutItsMarksIsRefused) {
  EXPECT_FALSE(docs::ManPage(".TH VELTRIBO 6\n.SH OPTIONS\n"));
  const std::string mark = std::string(docs::kManOptionsMark) + "\n";
  EXPECT_TRUE(docs::ManPage(mark + "volume ({--volume low} to {--volume high})\n"));
  EXPECT_FALSE(docs::ManPage(mark + "{--loudness high}\n"));
  EXPECT_FALSE(docs::ManPage(mark + "{--volume highest}\n"));
}

// The README's lines, or the man page's requests each with the text under it
// (".BI --fps " N"" and its paragraph) as one line.
std::vector<std::string> Passages(const std::string& text, bool roff) {
  std::vector<std::string> passages;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (passages.empty() || !roff || line.starts_with("."))
      passages.push_back(line);
    else
      passages.back() += " " + line;
  return passages;
}

// Beyond the lists, a passage that names one option with a range (--volume,
// or the setting "volume = ...") and gives a default or a range gives the
// table's: prose does not keep an old figure.
TEST(OptionDocs, EveryDefaultAndRangeInTheProseIsTheTables) {
  std::vector<const OptionEntry*> ranged;
  for (const auto& entry : OptionTable())
    if (entry.high != 0) ranged.push_back(&entry);
  const std::regex defaults(R"re(default (\d+))re"),
      ranges(R"re(\b(\d+)(?: \(silent\))? to (\d+)\b)re");
  for (const auto& [name, passages] :
       {std::pair{"README.md", Passages(Slurp("README.md"), false)},
        std::pair{"veltribo.6", Passages(Unescaped(ManPage()), true)}}) {
    std::set<std::string> checked;
    for (const std::string& line : passages) {
      std::vector<const OptionEntry*> named;
      for (const OptionEntry* entry : ranged) {
        const std::regex mention("(^|[^a-z-])" + std::string(entry->name) + "($|[^a-z-])|^" +
                                 std::string(SettingKey(*entry)) + " = ");
        if (std::regex_search(line, mention)) named.push_back(entry);
      }
      if (named.size() != 1) continue;
      const OptionEntry& entry = *named[0];
      for (std::sregex_iterator m(line.begin(), line.end(), defaults), end; m != end; ++m) {
        EXPECT_EQ(std::stoi((*m)[1]), DefaultOf(entry)) << name << ": " << line;
        checked.insert(std::string(entry.name) + " default");
      }
      for (std::sregex_iterator m(line.begin(), line.end(), ranges), end; m != end; ++m) {
        EXPECT_EQ(std::stoi((*m)[1]), entry.low) << name << ": " << line;
        EXPECT_EQ(std::stoi((*m)[2]), entry.high) << name << ": " << line;
        checked.insert(std::string(entry.name) + " range");
      }
    }
    // What the documents say today, so that the test is seen to look.
    EXPECT_EQ(checked,
              (std::set<std::string>{"--fps default", "--key-repeat range", "--scale default",
                                     "--scale range", "--scanline-strength default",
                                     "--scanline-strength range", "--text-size range",
                                     "--volume default", "--volume range"}))
        << name;
  }
}

TEST(OptionDocs, TheReadmeAndTheManPageNameEverySetting) {
  EXPECT_EQ(ReadmeSettings(Slurp("README.md")), TableSettings());
  const std::string page = Unescaped(ManPage());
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
