#include "frontends/shell/paletted_screen.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace veltribo {
namespace {

// A palette no index shares a pixel in, so a stale lookup shows.
std::array<std::uint32_t, 256> Palette() {
  std::array<std::uint32_t, 256> p{};
  for (std::uint32_t i = 0; i < p.size(); ++i) p[i] = 0xff000000u | i * 0x010203u;
  return p;
}

void ExpectPixels(const PalettedScreen& s, const std::vector<std::uint8_t>& indexed) {
  const auto palette = Palette();
  for (std::size_t i = 0; i < indexed.size(); ++i)
    ASSERT_EQ(s.pixels()[i], palette[indexed[i]]) << "pixel " << i;
}

TEST(PalettedScreen, LooksUpWhatChangedAndSaysWhichRows) {
  // 13 x 5: rows that do not fall on groups of eight, and a tail of pixels after the last group.
  constexpr int kW = 13, kH = 5;
  std::vector<std::uint8_t> indexed(kW * kH);
  PalettedScreen s(Palette());
  // The first picture is all rows, index 0 included.
  auto rows = s.Update(indexed.data(), kW, kH);
  EXPECT_EQ(rows.first, 0);
  EXPECT_EQ(rows.count, kH);
  ExpectPixels(s, indexed);
  rows = s.Update(indexed.data(), kW, kH);
  EXPECT_EQ(rows.count, 0) << "nothing changed";

  struct Case {
    std::vector<int> changed;  // pixels given a new index
    int first, count;
  };
  for (const Case& c : std::vector<Case>{
           {{0}, 0, 1},
           {{kW * kH - 1}, kH - 1, 1},     // the tail
           {{kW * 2 - 1, kW * 2}, 1, 2},   // the two sides of a row's end
           {{kW + 3, kW * 3 + 12}, 1, 3},  // rows between the changes count
       }) {
    for (int i : c.changed) indexed[i] = static_cast<std::uint8_t>(indexed[i] + 77);
    rows = s.Update(indexed.data(), kW, kH);
    EXPECT_EQ(rows.first, c.first) << "pixel " << c.changed[0];
    EXPECT_EQ(rows.count, c.count) << "pixel " << c.changed[0];
    ExpectPixels(s, indexed);
  }

  // A new size is a new first picture.
  std::vector<std::uint8_t> wide(16 * 2);
  std::iota(wide.begin(), wide.end(), 0);
  rows = s.Update(wide.data(), 16, 2);
  EXPECT_EQ(rows.count, 2);
  EXPECT_EQ(s.width(), 16);
  ExpectPixels(s, wide);
}

}  // namespace
}  // namespace veltribo
