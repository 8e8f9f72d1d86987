#pragma once

namespace veltribo {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Where the picture goes in a drawable area of width x height: the largest
// 4:3 rectangle, centred, with black borders around. With wholeMultiples it is
// the largest whole multiple of 320x240 that fits instead (the largest plain
// 4:3 fit when not even 320x240 fits).
PixelRect PresentationRect(int width, int height, bool wholeMultiples);

// The window's title (the page's too), which says when the game is paused.
inline const char* WindowTitle(bool paused) { return paused ? "veltribo - paused" : "veltribo"; }

}  // namespace veltribo
