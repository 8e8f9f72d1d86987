#include "img/tiny_font.h"

namespace veltribo::art {

int TextWidth(std::string_view text, int scale) {
  if (text.empty()) return 0;
  return (static_cast<int>(text.size()) * (kGlyphWidth + 1) - 1) * scale;
}

void DrawText(Picture& picture, int x, int y, std::string_view text, std::uint8_t colour,
              int scale) {
  for (const char c : text) {
    for (int row = 0; row < kGlyphHeight; ++row)
      for (int col = 0; col < kGlyphWidth; ++col) {
        if (!GlyphPixel(c, col, row)) continue;
        for (int j = 0; j < scale; ++j)
          for (int i = 0; i < scale; ++i) {
            const int px = x + col * scale + i, py = y + row * scale + j;
            if (px >= 0 && py >= 0 && px < picture.width && py < picture.height)
              picture.Set(px, py, colour);
          }
      }
    x += (kGlyphWidth + 1) * scale;
  }
}

}  // namespace veltribo::art
