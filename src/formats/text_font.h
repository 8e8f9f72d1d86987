#pragma once

#include <cstdint>

namespace veltribo {

// The project's own 8x16 text font, for the window's fault screen: a PC text
// screen's letters, drawn by us. It covers printable ASCII and, at their code
// page 437 places, the box-drawing characters (0xB3-0xDA), the three shades
// (0xB0-0xB2) and the block characters (0xDB-0xDF); any other byte is drawn as
// a hollow box.
inline constexpr int kTextGlyphWidth = 8;
inline constexpr int kTextGlyphHeight = 16;

// Row y (0 <= y < 16) of c's glyph, its leftmost pixel in bit 7.
std::uint8_t TextGlyphRow(unsigned char c, int y);
// Whether the font draws c as itself rather than as the hollow box.
bool TextFontHas(unsigned char c);

}  // namespace veltribo
