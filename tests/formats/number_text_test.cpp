#include "formats/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace veltribo {
namespace {

TEST(Numbers, TextToNumber) {
  const std::pair<const char*, double> cases[] = {
      {"&hB0", 176},  {"&HBD", 189},  {"&hbd", 189},   {"  &h20", 32},  {"\t\n12", 12},
      {"", 0},        {"    ", 0},    {"abc", 0},      {"&h", 0},       {"&hzz", 0},
      {"42x", 42},    {"-3", -3},     {"1.5", 1.5},    {"2E3", 2000},   {"1D2", 100},
      {"&hFFFF", -1}, {"&h7FFF", 32767}, {".5", 0.5}, {"+7", 7},       {"&h1&h2", 1},
      {"&h12345", 0x12345}, {"&hFFFFFFFF", -1}, {"&h123456789", 0x23456789},
  };
  for (auto [text, value] : cases) EXPECT_EQ(TextToNumber(text), value) << '"' << text << '"';
  EXPECT_TRUE(std::isfinite(TextToNumber("9E99999")));
}

}  // namespace
}  // namespace veltribo
