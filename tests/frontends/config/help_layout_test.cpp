#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/config/option_table.h"
#include "frontends/config/options.h"

namespace veltribo {
namespace {

// --help's options as two columns: each row's explanation starts in one
// column (one space after a left part too wide for it), and each further
// line of an explanation is indented to that column exactly.
TEST(HelpLayout, ExplanationsStartInOneColumn) {
  constexpr std::size_t kColumn = 21;
  std::istringstream help(UsageText());
  std::vector<std::string> lines;
  for (std::string line; std::getline(help, line);) lines.push_back(line);
  auto at = std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.rfind("  -", 0) == 0; });
  for (const auto& entry : OptionTable()) {
    ASSERT_NE(at, lines.end()) << entry.name;
    std::string left = "  " + std::string(entry.name);
    if (!entry.argument.empty()) left += " " + std::string(entry.argument);
    const std::size_t column = std::max(kColumn, left.size() + 1);
    EXPECT_EQ(at->substr(0, column), left + std::string(column - left.size(), ' ')) << *at;
    EXPECT_GT(at->size(), column) << *at;
    if (at->size() > column) EXPECT_NE((*at)[column], ' ') << *at;
    for (++at; at != lines.end() && !at->empty() && at->rfind("  -", 0) != 0; ++at) {
      EXPECT_EQ(at->find_first_not_of(' '), kColumn) << "under " << entry.name << ": " << *at;
    }
  }
  EXPECT_TRUE(at != lines.end() && at->empty()) << "a line after the last option";
}

}  // namespace
}  // namespace veltribo
