#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frontends/shell/look.h"
#include "frontends/shell/presentation.h"

namespace veltribo {

// Draws indexed pictures into a 32-bit surface at 4:3 (PresentationRect),
// black around, each surface pixel showing the picture's pixel under its
// centre, as a GPU's nearest sampling does. It keeps the picture it drew, so
// that the next Draw writes only the surface pixels of the span of each
// picture row that changed. With scanlines, each surface row shows the light
// of the one or two picture rows it covers (ScanlineRows) instead.
class SurfaceScaler {
 public:
  // Surface rows first..first+count-1, columns x..x+width-1.
  struct Band {
    int first = 0, count = 0, x = 0, width = 0;
    friend bool operator==(const Band&, const Band&) = default;
  };

  // A surface of width x height; `colours` are the palette in its pixel format
  // (four 8-bit channels); `scanlines` the gap's strength, 0 for none.
  void Reset(int width, int height, const std::array<std::uint32_t, 256>& colours,
             std::uint32_t black, bool wholeMultiples, int scanlines = 0);
  // The next Draw draws everything.
  void Invalidate() { full_ = true; }
  // Draws the picture into `surface` (rows `pitch` bytes apart) and returns
  // the bands written, in order of their rows.
  // Surface rows in `redraw` (first, count) are drawn again whether their
  // picture rows changed or not: something else was drawn over them.
  std::vector<Band> Draw(const std::uint8_t* pixels, int width, int height, std::uint8_t* surface,
                         int pitch, const std::vector<Band>& redraw = {});
  // The picture's place on the surface, as of the last Draw.
  PixelRect picture() const;

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void Layout(int pictureWidth, int pictureHeight);

  int width_ = 0, height_ = 0;
  std::array<std::uint32_t, 256> colours_{};
  std::uint32_t black_ = 0;
  bool wholeMultiples_ = false;
  int scanlines_ = 0;
  bool full_ = true;
  int pictureWidth_ = 0, pictureHeight_ = 0;
  PixelRect rect_;
  int x0_ = 0, y0_ = 0;
  std::vector<int> columns_;  // the picture column of each surface column of the picture
  std::vector<int> firstRow_, rowCount_;  // the surface rows of each picture row
  std::vector<RowLight> light_;           // with scanlines: what each surface row shows
  std::vector<std::uint8_t> shown_;
};

}  // namespace veltribo
