#include "frontends/shell/text_screen.h"

#include "formats/text_font.h"

namespace veltribo {
namespace {

constexpr std::uint8_t kTextColour = 7;  // light grey on black, as the console shows text

}  // namespace

void TextScreen::PutChar(int column, int row, unsigned char c) {
  for (int y = 0; y < 16; ++y) {
    const std::uint8_t bits = TextGlyphRow(c, y);
    for (int x = 0; x < 8; ++x)
      pixels_[static_cast<std::size_t>(row * 16 + y) * kWidth + column * 8 + x] =
          (bits & (0x80 >> x)) ? kTextColour : 0;
  }
}

void TextScreen::Print(const std::string& text) {
  for (unsigned char c : text) {
    if (c == '\n') {
      column_ = 0;
      ++row_;
      continue;
    }
    if (column_ >= kColumns) column_ = 0, ++row_;
    if (row_ >= kRows) return;
    PutChar(column_++, row_, c);
  }
}

}  // namespace veltribo
