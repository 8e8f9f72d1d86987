// The curved face's grid, as a renderer draws it: over the picture's
// rectangle, the centre and the edges' middles where they are on the flat
// picture, the corners come in, and the points in order across and down.
#include <gtest/gtest.h>

#include "frontends/shell/look.h"

namespace veltribo {
namespace {

TEST(CrtGrid, TheFaceLiesOnThePictureItsEdgesMiddlesWhereTheyWere) {
  for (const PixelRect r : {PixelRect{0, 0, 640, 480}, PixelRect{200, 30, 800, 600}}) {
    SCOPED_TRACE(r.x);
    const int cells = 8;
    std::vector<GridPoint> points;
    std::vector<int> corners;
    CrtGrid(r, cells, points, corners);
    ASSERT_EQ(points.size(), static_cast<std::size_t>((cells + 1) * (cells + 1)));
    auto at = [&](int i, int j) { return points[static_cast<std::size_t>(j * (cells + 1) + i)]; };
    const float left = r.x, top = r.y, right = r.x + r.w, bottom = r.y + r.h;
    const float midX = r.x + r.w / 2.0f, midY = r.y + r.h / 2.0f;
    for (const auto& [i, j, x, y] : {std::tuple{4, 4, midX, midY},
                                     {4, 0, midX, top},
                                     {4, 8, midX, bottom},
                                     {0, 4, left, midY},
                                     {8, 4, right, midY}}) {
      EXPECT_NEAR(at(i, j).x, x, 1e-3) << i << "," << j;
      EXPECT_NEAR(at(i, j).y, y, 1e-3) << i << "," << j;
    }
    for (int j = 0; j <= cells; ++j)
      for (int i = 0; i <= cells; ++i) {
        const GridPoint p = at(i, j);
        EXPECT_FLOAT_EQ(p.u, float(i) / cells);
        EXPECT_FLOAT_EQ(p.v, float(j) / cells);
        EXPECT_TRUE(p.x >= left && p.x <= right && p.y >= top && p.y <= bottom) << i << "," << j;
        if (i > 0) {
          EXPECT_GT(p.x, at(i - 1, j).x) << i << "," << j;
        }
        if (j > 0) {
          EXPECT_GT(p.y, at(i, j - 1).y) << i << "," << j;
        }
      }
    // The corners come in, towards the centre.
    EXPECT_GT(at(0, 0).x, left);
    EXPECT_GT(at(0, 0).y, top);
    EXPECT_LT(at(8, 8).x, right);
    EXPECT_LT(at(8, 8).y, bottom);
    ASSERT_EQ(corners.size(), static_cast<std::size_t>(6 * cells * cells));
    for (int k : corners) EXPECT_LT(k, static_cast<int>(points.size()));
  }
}

}  // namespace
}  // namespace veltribo
