#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltribo {

// An 80x25 text screen drawn in the project's 8x16 text font (formats/text_font.h):
// 640x400 palette indices, as a PC's text mode showed it.
class TextScreen {
 public:
  static constexpr int kColumns = 80, kRows = 25;
  static constexpr int kWidth = kColumns * 8, kHeight = kRows * 16;

  // Writes text from the top-left corner; '\n' starts a new line.
  void Print(const std::string& text);
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  void PutChar(int column, int row, unsigned char c);
  std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(kWidth * kHeight, 0);
  int column_ = 0, row_ = 0;
};

// The fault's text screen, as Print shows it: the game's report, the lines
// that say why under it, a blank line and the console's "Hit any key". It
// always fits the 80x25 screen with its prompt: a line longer than
// kFaultLineRows rows keeps its start and its end with "..." between (a list
// of folders keeps its last advice), and when the rows run out the last one
// shown above the prompt is "...".
inline constexpr int kFaultLineRows = 4;
std::string FaultScreenText(std::string_view report, const std::vector<std::string>& reasons);

}  // namespace veltribo
