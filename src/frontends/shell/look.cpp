#include "frontends/shell/look.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace veltribo {
namespace {

// The light of a line from its top (t = 0) to its bottom (t = 1): full at
// its middle, 1 - s where it meets the next; a raised cosine, whose
// integral is exact, so no screen row is weighed by sampling.
double LightIntegral(double t, double s) {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  return t * (1 - s / 2) - s / (2 * kTwoPi) * std::sin(kTwoPi * t);
}

double LightBetween(double a, double b, double s) {
  return LightIntegral(b, s) - LightIntegral(a, s);
}

}  // namespace

std::vector<RowLight> ScanlineRows(int rows, int lines, int strength) {
  std::vector<RowLight> out(static_cast<std::size_t>(std::max(rows, 0)));
  if (rows <= 0 || lines <= 0) return out;
  const double s = std::clamp(strength, 0, 100) / 100.0;
  for (int d = 0; d < rows; ++d) {
    RowLight& r = out[d];
    if (rows < lines) {
      r.line0 = r.line1 =
          static_cast<int>((2 * static_cast<long long>(d) + 1) * lines / (2 * rows));
      continue;
    }
    // The row covers lines a..b, at most two of them.
    const double a = static_cast<double>(d) * lines / rows;
    const double b = static_cast<double>(d + 1) * lines / rows;
    const int k = std::min(static_cast<int>(a), lines - 1);
    const double split = std::min(b, static_cast<double>(k + 1));
    const double first = LightBetween(a - k, split - k, s) / (b - a);
    const double second = b > k + 1 && k + 1 < lines ? LightBetween(0, b - k - 1, s) / (b - a) : 0;
    r.line0 = k;
    r.line1 = std::min(k + 1, lines - 1);
    r.weight0 = static_cast<int>(std::lround(first * 256));
    r.weight1 = static_cast<int>(std::lround(second * 256));
    if (r.weight0 + r.weight1 > 256) r.weight1 = 256 - r.weight0;
  }
  return out;
}

void CrtCurve(double u, double v, double& x, double& y) {
  // A barrel of a few per cent: the edges' middles stay on the frame, the
  // corners come in, leaving them dark.
  const double cu = 2 * u - 1, cv = 2 * v - 1;
  const double f = 1 - kCrtBow * (cu * cu + cv * cv - 1);
  x = (cu * f + 1) / 2;
  y = (cv * f + 1) / 2;
}

std::vector<std::uint32_t> CrtMask(int width, int height, int lines, int columns, int strength) {
  std::vector<std::uint32_t> mask(static_cast<std::size_t>(std::max(width, 0)) *
                                  static_cast<std::size_t>(std::max(height, 0)));
  if (width <= 0 || height <= 0) return mask;
  const std::vector<RowLight> rows = ScanlineRows(height, lines, strength);
  // Three stripes a game column, or a triad every three screen columns
  // where the columns are narrower than that.
  const double stripe = std::max(1.0, static_cast<double>(width) / (columns * 3));
  for (int y = 0; y < height; ++y) {
    const double vy = (y + 0.5) / height * 2 - 1;
    for (int x = 0; x < width; ++x) {
      const double vx = (x + 0.5) / width * 2 - 1;
      // Dark towards the corners: the tube's edge, a soft falloff.
      const double edge = std::max(std::abs(vx), 0.0) * std::abs(vy);
      const double corner = std::clamp(
          1.0 - 0.55 * std::pow(edge, 3) - 0.25 * std::pow((vx * vx + vy * vy) / 2, 2), 0.0, 1.0);
      const int phase = static_cast<int>(x / stripe) % 3;
      const double light = rows[y].light() / 256.0 * corner;
      double c[3] = {0.78, 0.78, 0.78};
      c[phase] = 1.0;
      std::uint32_t px = 0xFF000000u;
      for (int i = 0; i < 3; ++i)
        px |= static_cast<std::uint32_t>(std::lround(std::clamp(c[i] * light, 0.0, 1.0) * 255))
              << (16 - 8 * i);
      mask[static_cast<std::size_t>(y) * width + x] = px;
    }
  }
  return mask;
}

void CrtGrid(const PixelRect& r, int cells, std::vector<GridPoint>& points,
             std::vector<int>& corners) {
  points.clear();
  corners.clear();
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      const double u = static_cast<double>(i) / cells, v = static_cast<double>(j) / cells;
      double x = 0, y = 0;
      CrtCurve(u, v, x, y);
      points.push_back({static_cast<float>(r.x + x * r.w), static_cast<float>(r.y + y * r.h),
                        static_cast<float>(u), static_cast<float>(v)});
    }
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      const int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, d = c + 1;
      for (int k : {a, b, c, b, d, c}) corners.push_back(k);
    }
}

}  // namespace veltribo
