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
  auto icon = IconFromStrip(strip, 1, 64);
  ASSERT_TRUE(icon) << icon.message();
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
  for (int size : {0, 8, 40, 2048}) EXPECT_FALSE(IconFromStrip(strip, 1, size)) << size;
  EXPECT_FALSE(IconFromStrip(strip, 15, 64));
  const auto notAStrip = IconFromStrip(BlankPicture(61, 50), 1, 64);
  ASSERT_FALSE(notAStrip);
  EXPECT_NE(notAStrip.message().find("224x16"), std::string::npos) << notAStrip.message();
}

// A Windows icon: its directory names each size up to the one asked, and
// each entry is a PNG of that size where the directory says it is.
TEST(IconIco, HoldsEachUsualSizeUpToTheOneAskedAsAPng) {
  const Picture strip = BlankPicture(224, 16);
  auto ico = IconIco(strip, 48);
  ASSERT_TRUE(ico) << ico.message();
  const auto& b = *ico;
  auto little = [&](std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
    return v;
  };
  ASSERT_GE(b.size(), 6u);
  EXPECT_EQ(little(0, 2), 0u);
  EXPECT_EQ(little(2, 2), 1u) << "an icon, not a cursor";
  ASSERT_EQ(little(4, 2), 3u);
  std::size_t next = 6 + 3 * 16;
  for (std::uint32_t i = 0; i < 3; ++i) {
    const std::size_t entry = 6 + 16 * i;
    const std::uint32_t size = 16 * (i + 1), length = little(entry + 8, 4),
                        at = little(entry + 12, 4);
    EXPECT_EQ(b[entry], size);
    EXPECT_EQ(b[entry + 1], size);
    EXPECT_EQ(little(entry + 6, 2), 32u);
    ASSERT_EQ(at, next);
    ASSERT_LE(at + length, b.size());
    EXPECT_EQ(std::string(b.begin() + at + 1, b.begin() + at + 4), "PNG");
    // The width in the PNG's header, big-endian.
    EXPECT_EQ(b[at + 19], size);
    next = at + length;
  }
  EXPECT_EQ(next, b.size());
  EXPECT_EQ(IconIco(strip, 256)->at(6 + 16 * 5), 0) << "the sixth, 256, is written as 0";
  for (int size : {8, 40, 512}) EXPECT_FALSE(IconIco(strip, size)) << size;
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
