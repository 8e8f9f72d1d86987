#pragma once

#include <string_view>

#include "formats/pixel_font.h"
#include "img/art.h"

namespace veltribo::art {

// Text in the project's pixel font (formats/pixel_font.h), one pixel of space
// between letters.

int TextWidth(std::string_view text, int scale);
// Draws `text` with its top-left corner at (x, y), clipped to the picture.
void DrawText(Picture& picture, int x, int y, std::string_view text, std::uint8_t colour,
              int scale);

}  // namespace veltribo::art
