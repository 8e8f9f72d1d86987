#pragma once
// The pixel math of the looks, for the window's own scaler, its renderer
// and the page alike.
#include <cstdint>
#include <vector>

#include "frontends/shell/presentation.h"

namespace veltribo {

// What one screen row of a scanlined picture shows: the light of at most two
// of the picture's lines, each weighed out of 256.
struct RowLight {
  int line0 = 0, weight0 = 256;
  int line1 = 0, weight1 = 0;
  int light() const { return weight0 + weight1; }
  friend bool operator==(const RowLight&, const RowLight&) = default;
};

// The screen rows of a picture `rows` tall that shows `lines` lines, each
// line's light falling off towards its edges and `strength` (0..100) dark
// where two lines meet. The lines follow the picture's rows, not the
// screen's: each screen row takes the light of the part of the lines it
// covers, fractions included, so every line gives the same light whatever
// the height (5.4 screen rows a line show no moire). Fewer rows than lines
// have no room for a gap: each row then shows its nearest line whole.
std::vector<RowLight> ScanlineRows(int rows, int lines, int strength);

// A 32-bit pixel of four 8-bit channels, each times weight / 256; the sum
// of two such, whose weights add up to at most 256.
inline std::uint32_t Weighed(std::uint32_t p, int weight) {
  const auto w = static_cast<std::uint32_t>(weight);
  return (((p & 0x00FF00FFu) * w >> 8) & 0x00FF00FFu) |
         (((p >> 8) & 0x00FF00FFu) * w & 0xFF00FF00u);
}
inline std::uint32_t Blended(std::uint32_t a, int wa, std::uint32_t b, int wb) {
  return Weighed(a, wa) + Weighed(b, wb);
}

// The tube's mask over a picture of width x height, 0xFFRRGGBB pixels to
// multiply it by: the scanlines of `lines` lines, an aperture grille of
// red, green and blue stripes over `columns` columns, and corners falling
// dark. Drawn once a size, and bent with the picture.
std::vector<std::uint32_t> CrtMask(int width, int height, int lines, int columns, int strength);

// Where the point (u, v) of the flat picture (0..1 each) is on the tube's
// slightly curved face, the same range: the centre and the edges' middles
// stay, the corners come in. The page's shader inverts the same.
inline constexpr double kCrtBow = 0.05;
void CrtCurve(double u, double v, double& x, double& y);

// The curved face as a renderer draws it: a grid of `cells` x `cells` over
// the picture at `r`, each point where CrtCurve puts it with its place on the
// flat picture (u, v), and the corners of its triangles, three a triangle.
struct GridPoint {
  float x = 0, y = 0, u = 0, v = 0;
};
void CrtGrid(const PixelRect& r, int cells, std::vector<GridPoint>& points,
             std::vector<int>& corners);

}  // namespace veltribo
