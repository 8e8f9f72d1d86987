#include "frontends/shell/text_screen.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "formats/text_font.h"
#include "frontends/run/report.h"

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

std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

// Whatever the reasons, the screen holds them within its rows and columns,
// and its last two rows are a blank one and the prompt; what fits is shown
// whole, as it was given.
TEST(FaultScreenText, KeepsThePromptForReasonsOfEveryCountAndLength) {
  const std::string report = "\nFile not found in module VELTRIBO at address 1B07:0042\n";
  for (std::size_t count : {0u, 1u, 2u, 20u, 21u, 22u, 23u, 24u, 25u, 26u, 100u}) {
    for (std::size_t length : {0u, 1u, 79u, 80u, 81u, 160u, 319u, 320u, 321u, 5000u}) {
      SCOPED_TRACE(testing::Message() << count << " reasons of " << length);
      std::vector<std::string> reasons;
      for (std::size_t i = 0; i < count; ++i)
        reasons.push_back("<" + std::string(length < 2 ? 0 : length - 2, 'a' + i % 26) + ">");
      const std::string text = FaultScreenText(report, reasons);
      const auto rows = Rows(text);
      ASSERT_LE(rows.size(), static_cast<std::size_t>(TextScreen::kRows));
      for (const auto& row : rows) EXPECT_LE(row.size(), 80u) << row;
      EXPECT_EQ(rows.back(), kHitAnyKey);
      EXPECT_EQ(rows[rows.size() - 2], "");
      TextScreen screen;
      screen.Print(text);
      const int promptRow = static_cast<int>(rows.size()) - 1;
      for (std::size_t i = 0; kHitAnyKey[i]; ++i)
        EXPECT_TRUE(Shows(screen, static_cast<int>(i), promptRow, kHitAnyKey[i]));
      const std::size_t rowsEach = (std::max<std::size_t>(length, 2) + 79) / 80;
      const bool whole = count == 0 || (length <= 320 && 2 + count * rowsEach + 2 <= 25);
      std::string given = report;
      for (const auto& reason : reasons) given += reason + "\n";
      given += "\n" + std::string(kHitAnyKey) + "\n";
      auto unwrapped = [](std::string t) { return std::erase(t, '\n'), t; };
      if (!whole) {
        EXPECT_NE(text.find("..."), std::string::npos);
      } else if (length <= 80) {
        EXPECT_EQ(text, given);
      } else {
        // Wrapped where the screen wraps, each row a line of its own.
        EXPECT_EQ(unwrapped(text), unwrapped(given));
      }
      if (count > 0 && length > 320) {
        // A line too long keeps its start and its end.
        EXPECT_EQ(rows[2].substr(0, 2), "<" + std::string(1, 'a'));
        EXPECT_EQ(rows[2 + kFaultLineRows - 1].back(), '>');
      }
    }
  }
}

}  // namespace
}  // namespace veltribo
