// The marks of a row's help and note: {low}, {high} and {default} become the
// row's numbers, and every other brace is text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "frontends/config/option_table.h"

namespace veltribo {
namespace {

TEST(ExpandedText, OnlyTheRowsMarksAreReplacedAndLoneBracesStay) {
  const OptionEntry* row = FindSetting("scale");
  ASSERT_NE(row, nullptr);
  const std::string low = std::to_string(row->low), high = std::to_string(row->high);
  const std::string def = std::to_string(DefaultOf(*row));
  const struct {
    const char* text;
    std::string expanded;
  } cases[] = {
      {"", ""},
      {"{low} to {high}, {default}", low + " to " + high + ", " + def},
      {"{low}{high}", low + high},
      {"{other} and {}", "{other} and {}"},
      {"a { b", "a { b"},
      {"{low} {", low + " {"},
      {"{", "{"},
      {"a } b {low}", "a } b " + low},
      {"}{low", "}{low"},
      {"{{low}}", "{{low}}"},
  };
  // A brace left open is where an expander loops, growing its text without
  // end: off Windows the cases run in a child that a clock ends, so that such
  // a fault fails in seconds and not by filling the machine's memory.
  auto check = [&] {
    bool all = true;
    for (const auto& c : cases) {
      const bool same = Expanded(*row, c.text) == c.expanded;
      EXPECT_TRUE(same) << c.text;
      all = all && same;
    }
    return all;
  };
#ifdef _WIN32
  check();
#else
  EXPECT_EXIT(
      {
        ::alarm(2);
        std::exit(check() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace veltribo
