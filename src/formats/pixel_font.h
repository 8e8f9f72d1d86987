#pragma once

namespace veltribo {

// The project's own pixel font: 5x7 capitals, digits and every other
// printable ASCII character (a file name's '\\' too), for the art tool's contact sheet and the
// window's overlay.
inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

// Whether pixel (x, y) of c's glyph is lit (0 <= x < 5, 0 <= y < 7). Lower
// case is drawn as capitals, a character the font lacks as a box.
bool GlyphPixel(char c, int x, int y);
// Whether the font draws c as itself rather than as the box.
bool FontHas(char c);

}  // namespace veltribo
