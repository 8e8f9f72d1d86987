// A quoted value reads only the text it is given.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "frontends/config/setting_value.h"

namespace veltribo {
namespace {

// A value cut short inside an escape, in a view whose buffer goes on with
// what would complete it: the escape is still short, and nothing past the
// view is read (a line is a view into the whole file).
TEST(QuotedValue, AnEscapeCutByTheEndOfItsTextReadsNothingPastIt) {
  const std::string whole = "\"a\\x41\\\\\"";
  const struct {
    std::size_t length;
    const char* error;
  } cases[] = {
      {3, "the value's closing quote is missing"},  // cut after the backslash
      {4, "'\\x' needs two hexadecimal digits"},    // after the x
      {5, "'\\x' needs two hexadecimal digits"},    // after one digit
      {6, "the value's closing quote is missing"},  // after the escape
      {7, "the value's closing quote is missing"},  // after the next backslash
  };
  for (const auto& c : cases) {
    const auto read = Unquote(std::string_view(whole).substr(0, c.length));
    ASSERT_FALSE(read) << c.length;
    EXPECT_EQ(read.message(), c.error) << c.length;
  }
  const auto read = Unquote(whole);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->value, "aA\\");
  EXPECT_EQ(read->rest, "");
}

}  // namespace
}  // namespace veltribo
