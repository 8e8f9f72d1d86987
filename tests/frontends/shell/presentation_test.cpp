#include "frontends/shell/presentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "frontends/shell/surface_scaler.h"

namespace veltribo {
namespace {

struct Case {
  int width, height;
  bool whole;
  PixelRect expected;
};

TEST(PresentationRect, KeepsFourByThreeCentredWithBorders) {
  const Case cases[] = {
      // Any size: the largest 4:3 that fits.
      {960, 720, false, {0, 0, 960, 720}},
      {1200, 600, false, {200, 0, 800, 600}},  // wide: borders left and right
      {640, 1000, false, {0, 260, 640, 480}},  // tall: above and below
      {1001, 750, false, {0, 0, 1000, 750}},   // odd leftover column goes to the right
      {1920, 1080, false, {240, 0, 1440, 1080}},
      {0, 0, false, {0, 0, 0, 0}},
      // Whole multiples of 320x240 only.
      {960, 720, true, {0, 0, 960, 720}},
      {1920, 1080, true, {320, 60, 1280, 960}},  // 4x, not the 4.5x that would fit
      {1200, 600, true, {280, 60, 640, 480}},    // the height allows 2x
      {959, 720, true, {159, 120, 640, 480}},    // one column short of 3x
      {3840, 2160, true, {480, 0, 2880, 2160}},
      {320, 240, true, {0, 0, 320, 240}},
      // Smaller than 320x240: the plain fit rather than nothing.
      {300, 200, true, {17, 0, 266, 200}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PresentationRect(c.width, c.height, c.whole), c.expected)
        << c.width << "x" << c.height << (c.whole ? " whole" : "");
}

// The window's own scaling, for software rendering: a surface of 32-bit
// pixels, each the palette entry of the picture pixel under its centre.
class Scaled {
 public:
  Scaled(int w, int h, bool whole, int scanlines = 0) : whole_(whole) {
    for (int i = 0; i < 256; ++i) colours_[i] = 0x010101u * i + 0x100;  // none is black
    Resize(w, h, scanlines);
  }
  // A new surface (the window resized), all of it garbage until drawn.
  void Resize(int w, int h, int scanlines = 0) {
    w_ = w, h_ = h, pitch_ = w * 4 + 12;
    surface_.assign(static_cast<std::size_t>(pitch_) * h / 4, 0xDEADBEEF);
    scaler_.Reset(w, h, colours_, kBlack, whole_, scanlines);
  }
  // The picture's part of surface rows first..first+count-1 drawn over (as by
  // the overlay's card); the band to draw again.
  SurfaceScaler::Band Spoil(int first, int count) {
    const PixelRect r = PresentationRect(w_, h_, whole_);
    const int last = std::min(first + count, r.y + r.h);
    first = std::max(first, r.y);
    for (int y = first; y < last; ++y)
      for (int x = r.x; x < r.x + r.w; ++x)
        surface_[static_cast<std::size_t>(y) * pitch_ / 4 + x] = 0x12345678;
    return {first, last - first, r.x, r.w};
  }
  // The whole surface lost (the window shown again), and the scaler told.
  void Lose() {
    surface_.assign(surface_.size(), 0x12345678);
    scaler_.Invalidate();
  }
  const std::vector<std::uint32_t>& surface() const { return surface_; }
  std::vector<SurfaceScaler::Band> Draw(const std::vector<std::uint8_t>& picture, int pw, int ph,
                                        const std::vector<SurfaceScaler::Band>& redraw = {}) {
    return scaler_.Draw(picture.data(), pw, ph, reinterpret_cast<std::uint8_t*>(surface_.data()),
                        pitch_, redraw);
  }
  std::uint32_t At(int x, int y) const {
    return surface_[static_cast<std::size_t>(y) * pitch_ / 4 + x];
  }
  // What the surface must hold everywhere, from the rectangle and the pixel centres alone.
  void ExpectShows(const std::vector<std::uint8_t>& picture, int pw, int ph) const {
    const PixelRect r = PresentationRect(w_, h_, whole_);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        std::uint32_t want = kBlack;
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) {
          const int sx = static_cast<int>((x - r.x + 0.5) * pw / r.w);
          const int sy = static_cast<int>((y - r.y + 0.5) * ph / r.h);
          want = colours_[picture[static_cast<std::size_t>(sy) * pw + sx]];
        }
        ASSERT_EQ(At(x, y), want) << w_ << "x" << h_ << " at " << x << "," << y;
      }
  }

  static constexpr std::uint32_t kBlack = 0xFF000000u;

 private:
  int w_ = 0, h_ = 0, pitch_ = 0;
  bool whole_;
  std::array<std::uint32_t, 256> colours_{};
  std::vector<std::uint32_t> surface_;
  SurfaceScaler scaler_;
};

std::vector<std::uint8_t> Picture(int w, int h) {
  std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  return p;
}

TEST(SurfaceScaler, EverySizeShowsThePixelUnderEachCentreWithBlackAround) {
  const auto game = Picture(320, 200);
  const struct {
    int w, h;
    bool whole;
  } sizes[] = {{960, 720, false}, {1200, 600, false}, {641, 1000, false}, {333, 250, false},
               {1, 1, false},     {1000, 700, true},  {320, 240, false},  {2561, 1440, false}};
  for (const auto& s : sizes) {
    Scaled scaled(s.w, s.h, s.whole);
    EXPECT_EQ(scaled.Draw(game, 320, 200), (std::vector<SurfaceScaler::Band>{{0, s.h, 0, s.w}}));
    scaled.ExpectShows(game, 320, 200);
  }
  // The error screen's 640x400 text goes through the same scaling.
  Scaled text(960, 720, false);
  const auto page = Picture(640, 400);
  text.Draw(page, 640, 400);
  text.ExpectShows(page, 640, 400);
}

// A window folded to nothing across or down (minimised, or its first size
// not yet known) is drawn into not at all, and has no rows to show.
TEST(SurfaceScaler, ASurfaceWithoutWidthOrHeightIsLeftAlone) {
  const auto game = Picture(320, 200);
  for (const auto& [w, h] : {std::pair{0, 720}, {960, 0}, {0, 0}, {-1, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Scaled scaled(std::max(w, 0), h, false);
    EXPECT_TRUE(scaled.Draw(game, 320, 200).empty());
    for (const std::uint32_t word : scaled.surface()) ASSERT_EQ(word, 0xDEADBEEF);
  }
}

// Surface rows asked for are drawn again though the picture did not change
// (the card was over them), at every scale: a picture row on one surface
// row or on a few; and a surface lost, or made anew at another size, is drawn
// whole.
TEST(SurfaceScaler, RowsAskedForALostSurfaceAndANewOneAreDrawnAgain) {
  const auto game = Picture(320, 200);
  const struct {
    int w, h;
  } sizes[] = {{960, 720}, {400, 300}, {333, 250}, {320, 200}, {1200, 600}, {641, 1000}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    Scaled scaled(s.w, s.h, false);
    scaled.Draw(game, 320, 200);
    for (const auto& [first, count] : {std::pair{0, 1}, {0, 40}, {s.h / 2 - 3, 7}, {s.h - 1, 1}}) {
      scaled.Draw(game, 320, 200, {scaled.Spoil(first, count)});
      scaled.ExpectShows(game, 320, 200);
    }
    scaled.Lose();
    EXPECT_EQ(scaled.Draw(game, 320, 200), (std::vector<SurfaceScaler::Band>{{0, s.h, 0, s.w}}));
    scaled.ExpectShows(game, 320, 200);
    scaled.Resize(s.h, s.w);
    scaled.Draw(game, 320, 200);
    scaled.ExpectShows(game, 320, 200);
  }
}

TEST(SurfaceScaler, OnlyTheRowsOfChangedPictureRowsAreWritten) {
  auto game = Picture(320, 200);
  Scaled scaled(960, 720, false);
  scaled.Draw(game, 320, 200);
  EXPECT_TRUE(scaled.Draw(game, 320, 200).empty()) << "nothing changed";
  // Picture row 10 is surface rows 36..39 (3.6 rows each), 11 is 40..42, 199
  // is 716..719; picture column 5 is surface columns 15..17 (3 each), 301 ends at 905.
  game[10 * 320 + 5] ^= 1;
  game[11 * 320 + 300] ^= 1;
  game[11 * 320 + 301] ^= 1;
  game[199 * 320] ^= 1;
  EXPECT_EQ(scaled.Draw(game, 320, 200),
            (std::vector<SurfaceScaler::Band>{{36, 7, 15, 906 - 15}, {716, 4, 0, 3}}));
  scaled.ExpectShows(game, 320, 200);
  // Where the picture does not fill the surface, the spans are offset by the border.
  Scaled wide(1200, 600, false);  // the picture at 200..999, 2.5 columns each
  wide.Draw(game, 320, 200);
  game[0] ^= 1;
  game[319] ^= 1;
  EXPECT_EQ(wide.Draw(game, 320, 200), (std::vector<SurfaceScaler::Band>{{0, 3, 200, 800}}));
  wide.ExpectShows(game, 320, 200);
}

// With scanlines a surface row shows two picture rows where they meet, so a
// change to one row reaches the rows of its neighbour's edge: drawn change
// by change, the surface must be what one whole drawing of the last picture
// gives, and the bands returned must hold every pixel that changed.
TEST(SurfaceScaler, ScanlinesDrawnChangeByChangeAreTheWholeDrawing) {
  const struct {
    int w, h;
    bool whole;
  } sizes[] = {{960, 720, false}, {1920, 1080, false}, {1200, 600, false}, {641, 1000, false},
               {1000, 700, true}, {333, 250, false},   {320, 100, false}};
  for (const auto& s : sizes) {
    auto game = Picture(320, 200);
    Scaled scaled(s.w, s.h, s.whole, 60);
    scaled.Draw(game, 320, 200);
    EXPECT_TRUE(scaled.Draw(game, 320, 200).empty()) << "nothing changed";
    for (const int at : {0, 5, 10 * 320 + 5, 11 * 320 + 300, 11 * 320 + 301, 199 * 320 + 319,
                         100 * 320 + 160, 101 * 320 + 160}) {
      const std::vector<std::uint32_t> before = scaled.surface();
      game[static_cast<std::size_t>(at)] ^= 0x55;
      const auto bands = scaled.Draw(game, 320, 200);
      const std::vector<std::uint32_t>& after = scaled.surface();
      const int words = (s.w * 4 + 12) / 4;
      for (std::size_t i = 0; i < after.size(); ++i) {
        if (before[i] == after[i]) continue;
        const int x = static_cast<int>(i % words), y = static_cast<int>(i / words);
        const bool inBand = std::any_of(bands.begin(), bands.end(), [&](const auto& b) {
          return y >= b.first && y < b.first + b.count && x >= b.x && x < b.x + b.width;
        });
        ASSERT_TRUE(inBand) << s.w << "x" << s.h << ": " << x << "," << y << " not sent";
      }
    }
    Scaled whole(s.w, s.h, s.whole, 60);
    whole.Draw(game, 320, 200);
    EXPECT_EQ(scaled.surface(), whole.surface()) << s.w << "x" << s.h;
  }
}

}  // namespace
}  // namespace veltribo
