#include "platform/services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <tuple>
#include <utility>

#include "support/fake_host.h"

namespace veltribo {
namespace {

using Pixels = std::set<std::pair<int, int>>;

struct ScreenFixture : ::testing::Test {
  testing::FakeHost host;
  Services sv{host};
  void SetUp() override { sv.SetGraphicsMode(); }

  Pixels Lit(int colour) const {
    Pixels lit;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (sv.screen().At(x, y) == colour) lit.insert({x, y});
    return lit;
  }
  int CountNonZero() const {
    int n = 0;
    for (auto p : sv.screen().pixels) n += p != 0;
    return n;
  }
};

TEST(Rounding, NearestWithTiesToEven) {
  const std::pair<double, int> cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {99.5, 100},
      {100.5, 100},
      {-1.5, -2},
      {0.49, 0},
      {299.6, 300},
      {1e30, 1000000},
      {-1e30, -1000000},
      // Beyond the far bound, and what is no number, far off the screen.
      {1e6, 1000000},
      {-1e6, -1000000},
      {1e6 + 0.5, 1000000},
      {-1e6 - 0.5, -1000000},
      {std::numeric_limits<double>::infinity(), 1000000},
      {-std::numeric_limits<double>::infinity(), -1000000},
      {std::numeric_limits<double>::quiet_NaN(), 1000000},
      {-std::numeric_limits<double>::quiet_NaN(), 1000000}};
  for (auto [in, out] : cases) EXPECT_EQ(RoundToInt(in), out) << in;
}

TEST_F(ScreenFixture, PlotPixelRoundsAndClips) {
  sv.PlotPixel(99.5f, 100.5f, 9);
  EXPECT_EQ(Lit(9), (Pixels{{100, 100}}));
  for (auto [x, y] : {std::pair{-1.f, 5.f}, {320.f, 5.f}, {5.f, -1.f}, {5.f, 200.f}, {319.5f, 0.f}})
    sv.PlotPixel(x, y, 3);
  EXPECT_TRUE(Lit(3).empty());
  sv.PlotPixel(1, 1, 300);  // low 8 bits
  EXPECT_EQ(sv.screen().At(1, 1), 300 & 0xFF);
}

TEST_F(ScreenFixture, CirclePixelSets) {
  sv.DrawCircle(50, 50, 0, 7);
  EXPECT_EQ(Lit(7), (Pixels{{50, 50}}));
  sv.DrawCircle(100, 100, 1, 8);
  EXPECT_EQ(Lit(8), (Pixels{{99, 100}, {101, 100}, {100, 99}, {100, 101}}));
  sv.DrawCircle(200, 100, 2, 9);
  Pixels r2;
  for (auto [dx, dy] : {std::pair{2, 0},
                        {-2, 0},
                        {0, 2},
                        {0, -2},
                        {2, 1},
                        {2, -1},
                        {-2, 1},
                        {-2, -1},
                        {1, 2},
                        {1, -2},
                        {-1, 2},
                        {-1, -2}})
    r2.insert({200 + dx, 100 + dy});
  EXPECT_EQ(Lit(9), r2);
}

// A shot's point and two circles as one stamp where all 17 pixels are on the
// screen, clipped where some are, nothing where none is: along every edge and
// past it, drawn and then wiped, the screen is what the three draws leave,
// pixel by pixel.
TEST(RingedPoint, IsThePointAndItsTwoCirclesAlongEveryEdge) {
  testing::FakeHost host;
  Services stamp{host}, three{host};
  static std::array<std::uint8_t, kScreenBytes> painted;
  for (std::size_t i = 0; i < kScreenBytes; ++i)
    painted[i] = static_cast<std::uint8_t>(1 + i % 251);
  auto paint = [](Services& sv) { sv.screen().pixels = painted; };
  paint(stamp);
  paint(three);
  auto edge = [](int v, int size) { return v < 6 || v >= size - 6; };
  int drawn = 0;
  for (int y = -4; y < kScreenHeight + 4; ++y) {
    for (int x = -4; x < kScreenWidth + 4; ++x) {
      if (!edge(x, kScreenWidth) && !edge(y, kScreenHeight) && (x + y) % 37 != 0) continue;
      for (auto [c, i, o] : {std::tuple{30, 53, 54}, {0, 0, 0}}) {
        stamp.DrawRingedPoint(x, y, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(i),
                              static_cast<std::uint8_t>(o));
        const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
        three.PlotPixel(fx, fy, c);
        three.DrawCircle(fx, fy, 1, i);
        three.DrawCircle(fx, fy, 2, o);
        ASSERT_EQ(stamp.screen().pixels, three.screen().pixels) << x << "," << y << " colour " << c;
        ++drawn;
      }
      paint(stamp);  // each point on a fresh screen, so every wipe shows
      paint(three);
    }
  }
  EXPECT_GT(drawn, 2 * 6000);
}

TEST_F(ScreenFixture, CircleSquashesVertically) {
  // 213/256 of a radius of 20 is 17 rows.
  sv.DrawCircle(160, 100, 20, 5);
  int top = 200, bottom = 0, left = 320, right = 0;
  for (auto [x, y] : Lit(5)) {
    top = std::min(top, y), bottom = std::max(bottom, y);
    left = std::min(left, x), right = std::max(right, x);
  }
  EXPECT_EQ(left, 140);
  EXPECT_EQ(right, 180);
  EXPECT_EQ(top, 83);
  EXPECT_EQ(bottom, 117);
}

TEST_F(ScreenFixture, CircleClipsAndRefusesBadArguments) {
  sv.DrawCircle(0, 0, 1, 4);
  EXPECT_EQ(Lit(4), (Pixels{{1, 0}, {0, 1}}));
  EXPECT_THROW(sv.DrawCircle(10, 10, -1, 4), FatalError);
  try {
    sv.DrawCircle(10, 10, 1, -2);
    FAIL();
  } catch (const FatalError& e) {
    EXPECT_EQ(e.code, ErrorCode::kIllegalFunctionCall);
  }
  sv.SetForegroundColour(7);
  sv.DrawCircle(10, 10, 0, -1);  // -1 is the foreground colour
  EXPECT_EQ(sv.screen().At(10, 10), 7);
}

TEST_F(ScreenFixture, BoxesTakeCornersInEitherOrderAndClip) {
  sv.DrawBox(12, 14, 10, 10, 6);
  Pixels outline;
  for (int x = 10; x <= 12; ++x) outline.insert({x, 10}), outline.insert({x, 14});
  for (int y = 10; y <= 14; ++y) outline.insert({10, y}), outline.insert({12, y});
  EXPECT_EQ(Lit(6), outline);

  sv.FillBox(330, 210, 310, 190, 2);
  EXPECT_EQ(Lit(2).size(), 10u * 10u);
  EXPECT_EQ(sv.screen().At(310, 190), 2);
  EXPECT_EQ(sv.screen().At(319, 199), 2);
  EXPECT_EQ(sv.screen().At(309, 190), 0);

  const int before = CountNonZero();
  sv.FillBox(-400, -400, -384, -384, 1);
  sv.DrawBox(-400, -400, -384, -384, 1);
  EXPECT_EQ(CountNonZero(), before);

  sv.SetForegroundColour(7);
  sv.FillBox(0, 0, 1, 1, -1);
  EXPECT_EQ(sv.screen().At(1, 1), 7);
}

TEST_F(ScreenFixture, BoxPartlyOffScreenDrawsItsVisibleEdges) {
  sv.DrawBox(-5, 5, 5, 8, 3);
  // Left edge is off screen; top, bottom and right edges show from column 0.
  Pixels expected;
  for (int x = 0; x <= 5; ++x) expected.insert({x, 5}), expected.insert({x, 8});
  for (int y = 5; y <= 8; ++y) expected.insert({5, y});
  EXPECT_EQ(Lit(3), expected);
}

TEST_F(ScreenFixture, GetAndPutBlocksRoundTrip) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) sv.PlotPixel(float(40 + x), float(30 + y), (x * 16 + y) & 0xFF);
  std::array<std::uint8_t, 260> block{};
  sv.GetBlock(55, 45, 40, 30, block);  // corners in either order
  EXPECT_EQ(ReadWord(block, 0), 128);
  EXPECT_EQ(ReadWord(block, 2), 16);
  EXPECT_EQ(block[4 + 1 * 16 + 2], (2 * 16 + 1) & 0xFF);

  sv.ClearScreen();
  sv.PutBlock(304, 184, block);  // the last corner that keeps 16x16 on screen
  EXPECT_EQ(sv.screen().At(306, 185), (2 * 16 + 1) & 0xFF);
  EXPECT_EQ(sv.screen().At(304, 184), 0);  // colour 0 is put too

  for (auto [x, y] : {std::pair{305.f, 184.f}, {-1.f, 0.f}, {0.f, 185.f}, {0.f, -0.6f}}) {
    try {
      sv.PutBlock(x, y, block);
      ADD_FAILURE() << x << "," << y;
    } catch (const FatalError& e) {
      EXPECT_EQ(e.code, ErrorCode::kIllegalFunctionCall);
    }
  }
  sv.PutBlock(-0.5f, 0, block);  // rounds to 0
}

TEST_F(ScreenFixture, BlocksNeverReachBeyondTheirArea) {
  std::array<std::uint8_t, 100> small{};
  EXPECT_THROW(sv.GetBlock(0, 0, 15, 15, small), FatalError);
  auto block = testing::MakeBlock(16, 16, [](int, int) { return 1; });
  block.resize(200);  // claims 16x16 but holds fewer pixels
  EXPECT_THROW(sv.PutBlock(0, 0, block), FatalError);
  EXPECT_THROW(sv.GetBlock(310, 0, 320, 10, small), FatalError);  // off the screen
  // The area must hold the header and every pixel: one byte short is refused.
  std::vector<std::uint8_t> area(kBlockHeader + 16 * 16);
  sv.GetBlock(0, 0, 15, 15, area);
  area.pop_back();
  EXPECT_THROW(sv.GetBlock(0, 0, 15, 15, area), FatalError);
  // Shorter than its header, in a buffer that goes on with a whole block: it
  // is refused for its size, and nothing past it is read.
  const auto whole = testing::MakeBlock(2, 1, [](int, int) { return 9; });
  for (std::size_t size = 0; size < kBlockHeader; ++size) {
    try {
      sv.PutBlock(0, 0, std::span(whole).first(size));
      ADD_FAILURE() << size << " bytes put";
    } catch (const FatalError& e) {
      EXPECT_EQ(e.detail, "block area too small") << size;
    }
  }
  EXPECT_EQ(CountNonZero(), 0);
}

// The program starts and ends on the text screen, which the frontends show
// in place of the pixels: only SetGraphicsMode leaves it.
TEST(Screen, StartsAndEndsAsTheTextScreen) {
  testing::FakeHost host;
  Services sv{host};
  EXPECT_FALSE(sv.screen().graphicsMode);
  sv.ClearScreen();
  EXPECT_FALSE(sv.screen().graphicsMode) << "a clear is no change of mode";
  sv.SetGraphicsMode();
  EXPECT_TRUE(sv.screen().graphicsMode);
  EXPECT_THROW(sv.EndProgram(), ProgramEnd);
  EXPECT_FALSE(sv.screen().graphicsMode);
}

TEST(Keyboard, QueueHoldsFifteenKeysInOrder) {
  KeyboardQueue q;
  EXPECT_EQ(q.Pop(), "");
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(q.Push(std::string(1, char('a' + i))));
  EXPECT_FALSE(q.Push("z"));  // the buffer is full: the key is lost
  EXPECT_EQ(q.size(), 15u);
  EXPECT_EQ(q.Pop(), "a");
  EXPECT_TRUE(q.Push(keys::kUp));

  KeyboardQueue typed;
  typed.Push(keys::kUp);
  typed.Push(keys::kEsc);
  EXPECT_EQ(typed.Pop(), std::string("\0H", 2));
  EXPECT_EQ(typed.Pop(), "\x1b");
  EXPECT_EQ(typed.Pop(), "");
  // A key is a character or a scan code's two: nothing else takes a slot.
  for (const std::string& bad : {std::string(), std::string("abc"), std::string(3, '\0')}) {
    EXPECT_FALSE(typed.Push(bad)) << bad.size();
    EXPECT_EQ(typed.size(), 0u);
  }
}

TEST(Random, UnitValuesAreMultiplesOfTwoToTheMinus24) {
  RandomGenerator a, b;
  a.Seed(7);
  b.Seed(7);
  double sum = 0;
  for (int i = 0; i < 10000; ++i) {
    const float v = a.Unit();
    ASSERT_EQ(v, b.Unit());
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    const double scaled = double(v) * 16777216.0;
    ASSERT_EQ(scaled, std::floor(scaled));
    sum += v;
  }
  EXPECT_NEAR(sum / 10000, 0.5, 0.02);
  RandomGenerator c;
  c.Seed(8);
  a.Seed(7);
  EXPECT_NE(a.Unit(), c.Unit());
}

TEST(ErrorReport, TextLayout) {
  const FatalError e{ErrorCode::kFileNotFound, {0x1B07, 0x0042}, "x"};
  EXPECT_EQ(FatalErrorReportText(e), "\nFile not found in module VELTRIBO at address 1B07:0042\n");
}

}  // namespace
}  // namespace veltribo
