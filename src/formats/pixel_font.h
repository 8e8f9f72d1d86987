#pragma once

namespace veltribo {

// The project's own pixel font: 5x7 capitals, lower case, digits and every
// other printable ASCII character (a file name's '\\' too), for the art tool's
// contact sheet and the window's overlay. Lower case keeps to the cell: g, p,
// q and y sit a row high so that their tails end on its last row.
inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

// Whether pixel (x, y) of c's glyph is lit (0 <= x < 5, 0 <= y < 7). A
// character the font lacks is drawn as a box.
bool GlyphPixel(char c, int x, int y);
// Whether the font draws c as itself rather than as the box.
bool FontHas(char c);

}  // namespace veltribo
