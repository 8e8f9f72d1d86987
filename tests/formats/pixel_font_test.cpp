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

// Every printable ASCII character, as a name or a reason in a note holds
// them (a Windows folder's '\\', a file's lower case), is a glyph of its own:
// no letter of either case looks like another character.
TEST(PixelFont, EveryPrintableCharacterIsItsOwnGlyph) {
  std::map<std::string, char> seen;
  for (char c = ' '; c < 0x7F; ++c) {
    ASSERT_TRUE(FontHas(c)) << c;
    const auto [at, fresh] = seen.emplace(Bits(c), c);
    EXPECT_TRUE(fresh) << c << " looks like " << at->second;
  }
  EXPECT_EQ(Bits(' '), std::string(kGlyphWidth * kGlyphHeight, '.'));
  // What the font lacks is a box, never a blank that would hide it, and no
  // character's look.
  for (char c : {'\x7F', '\x80', '\xE9', '\t'}) {
    EXPECT_FALSE(FontHas(c));
    EXPECT_EQ(seen.count(Bits(c)), 0u) << static_cast<int>(c);
  }
}

}  // namespace
}  // namespace veltribo
