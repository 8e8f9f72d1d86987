#include "platform/services.h"

#include <algorithm>
#include <cstring>

namespace veltribo {
namespace {

// A rectangle given by two opposite corners in any order: its top-left and
// bottom-right pixels.
struct Corners {
  int ax, ay, bx, by;
};

Corners PixelCorners(float x1, float y1, float x2, float y2) {
  int ax = RoundToInt(x1), ay = RoundToInt(y1), bx = RoundToInt(x2), by = RoundToInt(y2);
  if (ax > bx) std::swap(ax, bx);
  if (ay > by) std::swap(ay, by);
  return {ax, ay, bx, by};
}

}  // namespace

void Services::SetGraphicsMode() {
  screen_.pixels.fill(0);
  screen_.graphicsMode = true;
}

void Services::ClearScreen() { screen_.pixels.fill(0); }

void Services::DrawBox(float x1, float y1, float x2, float y2, int colour) {
  const auto c = static_cast<std::uint8_t>(DrawColour(colour));
  auto [ax, ay, bx, by] = PixelCorners(x1, y1, x2, y2);
  // Only the part of each edge that lies on the screen is walked.
  const int cx0 = std::max(ax, 0), cx1 = std::min(bx, kScreenWidth - 1);
  const int cy0 = std::max(ay, 0), cy1 = std::min(by, kScreenHeight - 1);
  for (int x = cx0; x <= cx1; ++x) {
    Plot(x, ay, c);
    Plot(x, by, c);
  }
  for (int y = cy0; y <= cy1; ++y) {
    Plot(ax, y, c);
    Plot(bx, y, c);
  }
}

void Services::FillBox(float x1, float y1, float x2, float y2, int colour) {
  const auto c = static_cast<std::uint8_t>(DrawColour(colour));
  auto [ax, ay, bx, by] = PixelCorners(x1, y1, x2, y2);
  ax = std::max(ax, 0);
  ay = std::max(ay, 0);
  bx = std::min(bx, kScreenWidth - 1);
  by = std::min(by, kScreenHeight - 1);
  if (ax > bx || ay > by) return;
  for (int y = ay; y <= by; ++y)
    std::memset(&screen_.pixels[static_cast<std::size_t>(y) * kScreenWidth + ax], c,
                static_cast<std::size_t>(bx - ax + 1));
}

void Services::CircleFault() {
  FatalErrorReport(ErrorCode::kIllegalFunctionCall, fault_site::kCircleArguments,
                   "circle with a negative radius or colour");
}

namespace {

// The midpoint walk of a circle of radius r around (0, 0): every point, some
// more than once, passed to `plot` as (across, down).
template <typename Plot>
constexpr void WalkCircle(int r, Plot plot) {
  constexpr auto s = SqueezedHeight;
  int px = r, py = 0, d = 1 - r;
  for (;;) {
    plot(px, s(py));
    plot(-px, s(py));
    plot(px, -s(py));
    plot(-px, -s(py));
    plot(py, s(px));
    plot(-py, s(px));
    plot(py, -s(px));
    plot(-py, -s(px));
    if (py >= px) break;
    if (d >= 0) {
      d = d - 2 * px + 2;
      px = px - 1;
    }
    d = d + 2 * py + 3;
    py = py + 1;
  }
}

// The distinct points of a small circle, worked out once: shots, puffs and
// near stars draw radii 0 to 2 hundreds of times a pass, and a circle is one
// colour, so each of its pixels need be written only once.
struct CirclePoints {
  std::array<std::array<int, 2>, 32> at{};
  int count = 0;
};

constexpr CirclePoints DistinctPoints(int r) {
  CirclePoints c;
  WalkCircle(r, [&c](int x, int y) {
    for (int i = 0; i < c.count; ++i)
      if (c.at[i][0] == x && c.at[i][1] == y) return;
    c.at[c.count++] = {x, y};
  });
  return c;
}

constexpr std::array<CirclePoints, 4> kSmallCircles{DistinctPoints(0), DistinctPoints(1),
                                                    DistinctPoints(2), DistinctPoints(3)};

// A small circle's points as offsets from its centre's pixel, for a circle
// wholly on the screen.
template <int R>
constexpr auto RingOffsets() {
  constexpr CirclePoints c = kSmallCircles[R];
  std::array<int, static_cast<std::size_t>(c.count)> at{};
  for (int i = 0; i < c.count; ++i)
    at[static_cast<std::size_t>(i)] = c.at[i][1] * kScreenWidth + c.at[i][0];
  return at;
}
constexpr auto kRing1 = RingOffsets<1>();
constexpr auto kRing2 = RingOffsets<2>();

// The stamp draws each pixel once in its set's colour, which is what the
// three draws leave only if no pixel is in two sets.
constexpr bool Disjoint() {
  for (int a : kRing1) {
    if (a == 0) return false;
    for (int b : kRing2)
      if (a == b) return false;
  }
  for (int b : kRing2)
    if (b == 0) return false;
  return true;
}
static_assert(Disjoint() && 1 + kRing1.size() + kRing2.size() == 17);

}  // namespace

void Services::DrawCircleAt(int cx, int cy, int r, std::uint8_t c) {
  const int ry = SqueezedHeight(r);
  // A circle wholly on the screen needs no clipping point by point.
  const bool whole = cx - r >= 0 && cx + r < kScreenWidth && cy - ry >= 0 && cy + ry < kScreenHeight;
  std::uint8_t* pixels = screen_.pixels.data();
  if (r < static_cast<int>(kSmallCircles.size())) {
    const CirclePoints& points = kSmallCircles[static_cast<std::size_t>(r)];
    for (int i = 0; i < points.count; ++i) {
      const int x = cx + points.at[i][0], y = cy + points.at[i][1];
      if (whole)
        pixels[static_cast<std::size_t>(y) * kScreenWidth + x] = c;
      else
        Plot(x, y, c);
    }
  } else if (whole) {
    WalkCircle(r, [&](int x, int y) {
      pixels[static_cast<std::size_t>(cy + y) * kScreenWidth + cx + x] = c;
    });
  } else {
    WalkCircle(r, [&](int x, int y) { Plot(cx + x, cy + y, c); });
  }
}

void Services::DrawRingedPoint(int cx, int cy, std::uint8_t centre, std::uint8_t inner,
                               std::uint8_t outer) {
  constexpr int kAcross = 2, kDown = SqueezedHeight(2);
  if (cx >= kAcross && cx < kScreenWidth - kAcross && cy >= kDown && cy < kScreenHeight - kDown) {
    std::uint8_t* at = &screen_.pixels[static_cast<std::size_t>(cy) * kScreenWidth + cx];
    at[0] = centre;
    for (int o : kRing1) at[o] = inner;
    for (int o : kRing2) at[o] = outer;
    return;
  }
  Plot(cx, cy, centre);
  for (int r : {1, 2}) {
    const int ry = SqueezedHeight(r);
    if ((cx + r < 0) | (cx - r >= kScreenWidth) | (cy + ry < 0) | (cy - ry >= kScreenHeight))
      continue;
    DrawCircleAt(cx, cy, r, r == 1 ? inner : outer);
  }
}

void Services::GetBlock(float x1, float y1, float x2, float y2,
                        std::span<std::uint8_t> destination) {
  auto [ax, ay, bx, by] = PixelCorners(x1, y1, x2, y2);
  const std::size_t w = static_cast<std::size_t>(bx - ax + 1);
  const std::size_t h = static_cast<std::size_t>(by - ay + 1);
  if (ax < 0 || ay < 0 || bx >= kScreenWidth || by >= kScreenHeight ||
      destination.size() < kBlockHeader + w * h)
    FatalErrorReport(ErrorCode::kIllegalFunctionCall, fault_site::kPutBlockOffScreen,
                     "block get outside the screen or its area");
  WriteBlockHeader(destination, static_cast<int>(w), static_cast<int>(h));
  for (std::size_t row = 0; row < h; ++row)
    std::memcpy(&destination[kBlockHeader + row * w],
                &screen_.pixels[(static_cast<std::size_t>(ay) + row) * kScreenWidth + ax], w);
}

void Services::PutBlock(float x, float y, std::span<const std::uint8_t> block) {
  if (block.size() < kBlockHeader)
    FatalErrorReport(ErrorCode::kIllegalFunctionCall, fault_site::kPutBlockOffScreen,
                     "block area too small");
  const int w = BlockWidth(block);
  const int h = BlockHeight(block);
  const int px = RoundToInt(x), py = RoundToInt(y);
  if (px < 0 || py < 0 || px + w - 1 > kScreenWidth - 1 || py + h - 1 > kScreenHeight - 1 ||
      block.size() < kBlockHeader + static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
    FatalErrorReport(ErrorCode::kIllegalFunctionCall, fault_site::kPutBlockOffScreen,
                     "block put not wholly on the screen");
  for (int row = 0; row < h; ++row)
    std::memcpy(&screen_.pixels[static_cast<std::size_t>(py + row) * kScreenWidth + px],
                &block[kBlockHeader + static_cast<std::size_t>(row) * w],
                static_cast<std::size_t>(w));
}

void Services::EndProgram() {
  screen_.graphicsMode = false;
  throw ProgramEnd{};
}

void Services::FatalErrorReport(ErrorCode code, FaultLocation where, std::string detail) {
  // The screen goes back to text mode after the report; the frontend shows it.
  throw FatalError{code, where, std::move(detail)};
}

}  // namespace veltribo
