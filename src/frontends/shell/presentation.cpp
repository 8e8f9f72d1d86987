#include "frontends/shell/presentation.h"

#include <algorithm>

namespace veltribo {

// A monitor of the time showed 320x200 on a 4:3 tube: each pixel 1.2 times as
// tall as it is wide, so the picture is shaped 4:3 whatever the window is.
//
// Whole multiples are of 320x240, the 4:3 shape at one window pixel per game
// column. At N times, every game column is exactly N window pixels wide and
// the 200 rows share 240N window rows: a row is 1.2N tall, which nearest
// sampling rounds to the two nearest whole heights (3 and 4 rows at N = 3),
// spread evenly down the picture. That is the most even a sharp picture of
// this shape can be: rows of equal height need N to be a multiple of 5 (five
// window columns by six rows per pixel at 1600x1200), where this gives
// exactly that. Stretching to 320x240 first and then scaling would be worse,
// turning every fifth row into a double one at every size.
PixelRect PresentationRect(int width, int height, bool wholeMultiples) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  PixelRect r;
  const int multiple = std::min(width / 320, height / 240);
  if (wholeMultiples && multiple >= 1) {
    r.w = 320 * multiple;
    r.h = 240 * multiple;
  } else if (static_cast<long>(width) * 3 > static_cast<long>(height) * 4) {
    r.h = height;
    r.w = static_cast<int>(static_cast<long>(height) * 4 / 3);
  } else {
    r.w = width;
    r.h = static_cast<int>(static_cast<long>(width) * 3 / 4);
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

}  // namespace veltribo
