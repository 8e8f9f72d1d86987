// The marks of a row's help and note: {low}, {high} and {default} become the
// row's numbers, and every other brace is text.
#include <gtest/gtest.h>

#include <string>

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
  for (const auto& c : cases) EXPECT_EQ(Expanded(*row, c.text), c.expanded) << c.text;
}

}  // namespace
}  // namespace veltribo
