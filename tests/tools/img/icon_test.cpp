#include "img/icon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "formats/palette.h"

namespace veltribo::art {
namespace {

TEST(IconFromStrip, BlowsUpFrameOneInWholeSquares) {
  Picture strip = BlankPicture(224, 16);
  strip.Set(0, 0, 31);
  strip.Set(15, 15, 2);
  strip.Set(16, 0, 40);  // frame 2: not in the icon
  std::string error;
  auto icon = IconFromStrip(strip, 1, 64, &error);
  ASSERT_TRUE(icon) << error;
  ASSERT_EQ(icon->width, 64);
  ASSERT_EQ(icon->height, 64);
  EXPECT_EQ(icon->At(0, 0), 31);
  EXPECT_EQ(icon->At(3, 3), 31);
  EXPECT_EQ(icon->At(4, 0), 0);
  EXPECT_EQ(icon->At(60, 60), 2);
  EXPECT_EQ(icon->At(63, 63), 2);
  EXPECT_EQ(icon->At(59, 63), 0);
  int lit = 0;
  for (auto p : icon->pixels) lit += p != 0;
  EXPECT_EQ(lit, 2 * 16);
}

TEST(IconFromStrip, RefusesWhatIsNoStripOrNoWholeSize) {
  const Picture strip = BlankPicture(224, 16);
  std::string error;
  for (int size : {0, 8, 40, 2048}) EXPECT_FALSE(IconFromStrip(strip, 1, size, &error)) << size;
  EXPECT_FALSE(IconFromStrip(strip, 15, 64, &error));
  EXPECT_FALSE(IconFromStrip(BlankPicture(61, 50), 1, 64, &error));
  EXPECT_NE(error.find("224x16"), std::string::npos) << error;
}

// The SVG drawn back, rectangle by rectangle, is the picture: every pixel in
// its palette colour, colour 0 left clear.
TEST(IconSvg, DrawsEachPixelInItsColourAndLeavesColourZeroClear) {
  Picture frame = BlankPicture(16, 16);
  for (int x = 3; x < 9; ++x) frame.Set(x, 2, 40);  // a run: one rectangle
  frame.Set(9, 2, 31);
  frame.Set(0, 15, 2);
  frame.Set(15, 0, 16);  // black, but not colour 0: drawn
  const std::string svg = IconSvg(frame, 64);
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
                      "viewBox=\"0 0 16 16\"",
                      0),
            0u)
      << svg;
  EXPECT_NE(svg.find("crispEdges"), std::string::npos);
  std::vector<int> drawn(16 * 16, -1);
  const std::regex rect(
      R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="1" fill="#([0-9a-f]{6})"/>)re");
  int rects = 0;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator();
       ++it, ++rects) {
    const int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]), w = std::stoi((*it)[3]);
    const int rgb = std::stoi((*it)[4], nullptr, 16);
    for (int i = x; i < x + w; ++i) drawn[static_cast<std::size_t>(y * 16 + i)] = rgb;
  }
  EXPECT_EQ(rects, 4);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const std::uint8_t index = frame.At(x, y);
      const Rgb& c = DefaultPalette()[index];
      const int want = index == 0 ? -1 : (c.r << 16) | (c.g << 8) | c.b;
      EXPECT_EQ(drawn[static_cast<std::size_t>(y * 16 + x)], want) << x << "," << y;
    }
}

}  // namespace
}  // namespace veltribo::art
