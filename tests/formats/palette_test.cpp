#include "formats/palette.h"

#include <gtest/gtest.h>

#include <utility>

namespace veltribo {
namespace {

TEST(Palette, DefaultModeThirteenEntries) {
  const auto& p = DefaultPalette();
  const std::pair<int, Rgb> cases[] = {
      {0, {0, 0, 0}},       {1, {0, 0, 170}},     {6, {170, 85, 0}},   {7, {170, 170, 170}},
      {15, {255, 255, 255}}, {16, {0, 0, 0}},     {17, {20, 20, 20}},  {31, {255, 255, 255}},
      {32, {0, 0, 255}},    {40, {255, 0, 0}},    {44, {255, 255, 0}}, {48, {0, 255, 0}},
      {53, {0, 190, 255}},  {54, {0, 125, 255}},  {80, {182, 182, 255}}, {100, {182, 255, 255}},
      {105, {28, 0, 113}},  {148, {57, 113, 113}}, {247, {45, 49, 65}}, {248, {0, 0, 0}},
      {255, {0, 0, 0}},
  };
  for (auto [i, rgb] : cases) {
    EXPECT_EQ(p[i].r, rgb.r) << i;
    EXPECT_EQ(p[i].g, rgb.g) << i;
    EXPECT_EQ(p[i].b, rgb.b) << i;
  }
}

}  // namespace
}  // namespace veltribo
