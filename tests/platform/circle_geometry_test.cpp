#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "platform/rounding.h"
#include "platform/services.h"
#include "support/fake_host.h"

namespace veltribo {
namespace {

using Offsets = std::set<std::pair<int, int>>;

// The pixels a circle lights, as offsets from its centre.
Offsets Circle(int cx, int cy, int r) {
  testing::FakeHost host;
  Services sv{host};
  sv.SetGraphicsMode();
  sv.DrawCircle(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(r), 9);
  Offsets lit;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (sv.screen().At(x, y) == 9) lit.insert({x - cx, y - cy});
  return lit;
}

// Every radius the field draws and beyond, small ones (kept as tables) and
// walked ones alike: a circle is the same in its four quarters, reaches
// exactly r across and the squeezed r up and down, has a pixel above and
// below its centre in every column it spans and one left and right in every
// row, and near an edge is the whole circle cut by the screen.
TEST(CircleGeometry, SymmetricSpanningAndClippedAsAWhole) {
  for (int r = 0; r <= 60; ++r) {
    const int ry = SqueezedHeight(r);
    const Offsets whole = Circle(160, 100, r);
    ASSERT_FALSE(whole.empty()) << r;
    int left = 0, right = 0, top = 0, bottom = 0;
    for (auto [x, y] : whole) {
      EXPECT_TRUE(whole.contains({-x, y}) && whole.contains({x, -y}) && whole.contains({-x, -y}))
          << "radius " << r << " lacks a mirror of " << x << "," << y;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
    EXPECT_EQ(std::pair(left, right), std::pair(-r, r)) << r;
    EXPECT_EQ(std::pair(top, bottom), std::pair(-ry, ry)) << r;
    for (int x = -r; x <= r; ++x) {
      bool above = false, below = false;
      for (auto [px, py] : whole)
        if (px == x) above |= py <= 0, below |= py >= 0;
      EXPECT_TRUE(above && below) << "radius " << r << " column " << x;
    }
    for (int y = -ry; y <= ry; ++y) {
      bool before = false, after = false;
      for (auto [px, py] : whole)
        if (py == y) before |= px <= 0, after |= px >= 0;
      EXPECT_TRUE(before && after) << "radius " << r << " row " << y;
    }
    for (auto [cx, cy] : {std::pair{1, 100},
                          {318, 100},
                          {160, 1},
                          {160, 198},
                          {0, 0},
                          {kScreenWidth - 1, kScreenHeight - 1},
                          {-r, 50},
                          {kScreenWidth + r - 1, 50},
                          {100, -ry},
                          {100, kScreenHeight + ry - 1}}) {
      Offsets cut;
      for (auto [x, y] : whole)
        if (cx + x >= 0 && cx + x < kScreenWidth && cy + y >= 0 && cy + y < kScreenHeight)
          cut.insert({x, y});
      EXPECT_EQ(Circle(cx, cy, r), cut) << "radius " << r << " at " << cx << "," << cy;
    }
  }
}

// The circle is the true one rounded: across its first eighth (from the
// right, going down until it turns) each row's pixel is the one nearest the
// circle of radius r, x = r cos, before the rows are squeezed; the other
// seven eighths are its mirrors.
TEST(CircleGeometry, EachPixelIsTheNearestToTheTrueCircle) {
  for (int r = 0; r <= 60; ++r) {
    Offsets want;
    for (int y = 0;; ++y) {
      const int x = static_cast<int>(std::lround(std::sqrt(double(r) * r - double(y) * y)));
      if (y > x) break;
      for (const auto& [a, b] : {std::pair{x, y}, {y, x}})
        for (const int sa : {1, -1})
          for (const int sb : {1, -1}) want.insert({sa * a, sb * SqueezedHeight(b)});
    }
    EXPECT_EQ(Circle(160, 100, r), want) << "radius " << r;
  }
}

}  // namespace
}  // namespace veltribo
