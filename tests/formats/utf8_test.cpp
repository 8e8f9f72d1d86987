#include <gtest/gtest.h>

#include <string>

#include "formats/text.h"

namespace veltribo {
namespace {

// UTF-8 at each of its edges, on both sides: the shortest and longest of each
// length, the overlong forms just below, the surrogates' ends and their
// neighbours, the end of Unicode and past it, cut and stray bytes.
TEST(Utf8, EachEdgeOnBothSides) {
  const struct {
    const char* what;
    std::string bytes;
    bool utf8;
  } rows[] = {
      {"ASCII", "a~\x7f", true},
      {"a stray continuation", "\x80", false},
      {"U+0080, the first of two bytes", "\xc2\x80", true},
      {"U+007F as two bytes", "\xc1\xbf", false},
      {"U+07FF, the last of two", "\xdf\xbf", true},
      {"U+0800, the first of three", "\xe0\xa0\x80", true},
      {"U+07FF as three", "\xe0\x9f\xbf", false},
      {"U+D7FF, before the surrogates", "\xed\x9f\xbf", true},
      {"U+D800, the first surrogate", "\xed\xa0\x80", false},
      {"U+DFFF, the last surrogate", "\xed\xbf\xbf", false},
      {"U+E000, after the surrogates", "\xee\x80\x80", true},
      {"U+FFFF, the last of three", "\xef\xbf\xbf", true},
      {"U+10000, the first of four", "\xf0\x90\x80\x80", true},
      {"U+FFFF as four", "\xf0\x8f\xbf\xbf", false},
      {"U+10FFFF, the last of Unicode", "\xf4\x8f\xbf\xbf", true},
      {"U+110000, past it", "\xf4\x90\x80\x80", false},
      {"a lead byte past F4", "\xf5\x80\x80\x80", false},
      {"cut short", "\xe2\x82", false},
      {"cut short at the end of a text", std::string("ok\xf0\x9f\x98"), false},
      {"a continuation missing in the middle", "\xe2\x28\xa1", false},
  };
  for (const auto& row : rows) EXPECT_EQ(IsUtf8(row.bytes), row.utf8) << row.what;
}

}  // namespace
}  // namespace veltribo
