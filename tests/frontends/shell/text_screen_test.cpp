#include "frontends/shell/text_screen.h"

#include <gtest/gtest.h>

#include "formats/text_font.h"

namespace veltribo {
namespace {

// Whether the cell at (column, row) shows c's glyph in light grey on black.
bool Shows(const TextScreen& screen, int column, int row, unsigned char c) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      const std::uint8_t want = (TextGlyphRow(c, y) & (0x80 >> x)) ? 7 : 0;
      if (screen.pixels()[static_cast<std::size_t>(row * 16 + y) * TextScreen::kWidth + column * 8 +
                          x] != want)
        return false;
    }
  return true;
}

TEST(TextScreen, PrintsLineByLineWrapsAtEightyColumnsAndStopsAtTheLastRow) {
  TextScreen screen;
  screen.Print("\nAb\xDB\n" + std::string(81, 'x') + "\n" + std::string(30, '\n') + "lost");
  EXPECT_TRUE(Shows(screen, 0, 0, ' '));
  EXPECT_TRUE(Shows(screen, 0, 1, 'A'));
  EXPECT_TRUE(Shows(screen, 1, 1, 'b'));
  EXPECT_TRUE(Shows(screen, 2, 1, 0xDB));
  EXPECT_TRUE(Shows(screen, 3, 1, ' '));
  EXPECT_TRUE(Shows(screen, 79, 2, 'x'));
  EXPECT_TRUE(Shows(screen, 0, 3, 'x'));  // the 81st column
  EXPECT_TRUE(Shows(screen, 1, 3, ' '));
  for (int row = 4; row < TextScreen::kRows; ++row) EXPECT_TRUE(Shows(screen, 0, row, ' ')) << row;
}

}  // namespace
}  // namespace veltribo
