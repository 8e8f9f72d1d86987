#include "formats/pixel_font.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace veltribo {
namespace {

std::string Bits(char c) {
  std::string bits;
  for (int y = 0; y < kGlyphHeight; ++y)
    for (int x = 0; x < kGlyphWidth; ++x) bits += GlyphPixel(c, x, y) ? '#' : '.';
  return bits;
}

TEST(PixelFont, EveryLetterAndDigitIsItsOwnGlyph) {
  std::map<std::string, char> seen;
  for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:-=/()'")) {
    ASSERT_TRUE(FontHas(c)) << c;
    const auto [at, fresh] = seen.emplace(Bits(c), c);
    EXPECT_TRUE(fresh) << c << " looks like " << at->second;
  }
  EXPECT_EQ(Bits('q'), Bits('Q'));
  EXPECT_EQ(Bits(' '), std::string(kGlyphWidth * kGlyphHeight, '.'));
  // What the font lacks is a box, never a blank that would hide it.
  EXPECT_FALSE(FontHas('~'));
  EXPECT_NE(Bits('~'), Bits(' '));
}

}  // namespace
}  // namespace veltribo
