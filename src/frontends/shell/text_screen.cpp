#include "frontends/shell/text_screen.h"

#include "formats/text_font.h"
#include "frontends/run/report.h"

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

namespace {

// The screen's rows of one line: its text wrapped at the last column, cut in
// the middle when it would take more than kFaultLineRows rows.
void AddRows(std::string_view line, std::vector<std::string>* rows) {
  constexpr std::size_t kColumns = TextScreen::kColumns;
  constexpr std::size_t most = kFaultLineRows * kColumns;
  std::string text(line);
  if (text.size() > most) {
    const std::size_t head = most / 2, tail = most - head - 3;
    text = text.substr(0, head) + "..." + text.substr(text.size() - tail);
  }
  if (text.empty()) rows->emplace_back();
  for (std::size_t at = 0; at < text.size(); at += kColumns)
    rows->push_back(text.substr(at, kColumns));
}

void AddLines(std::string_view text, std::vector<std::string>* rows) {
  while (!text.empty()) {
    const auto end = text.find('\n');
    AddRows(text.substr(0, end), rows);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

std::string FaultScreenText(std::string_view report, const std::vector<std::string>& reasons) {
  std::vector<std::string> rows;
  AddLines(report, &rows);
  for (const auto& reason : reasons) AddLines(reason, &rows);
  // The blank row and the prompt are always the last two.
  const std::size_t room = TextScreen::kRows - 2;
  if (rows.size() > room) {
    rows.resize(room - 1);
    rows.emplace_back("...");
  }
  std::string text;
  for (const auto& row : rows) text += row + "\n";
  return text + "\n" + kHitAnyKey + "\n";
}

}  // namespace veltribo
