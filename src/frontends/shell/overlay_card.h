#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/pixel_font.h"
#include "frontends/shell/presentation.h"

namespace veltribo {

// What the window draws over the game's picture (never into the game's
// screen): lines of text on a dark backdrop, in the project's own pixel font
// (formats/pixel_font.h) on a 6x9 cell.
struct OverlayImage {
  enum : std::uint8_t { kClear = 0, kBackdrop = 1, kText = 2 };
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // row by row, one of the three above
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The text's colour, which the game's palette does not hold.
inline constexpr std::uint32_t kOverlayTextRgb = 0xFFE070;
// OverlayImage's three values as 0xAARRGGBB: clear, the backdrop (three
// quarters black: it darkens the stars behind the text) and the opaque text.
inline constexpr std::uint32_t kOverlayArgb[] = {0x00000000u, 0xC0000000u,
                                                 0xFF000000u | kOverlayTextRgb};
// How long the note of the volume stays after F8, F9 or F10.
inline constexpr std::chrono::milliseconds kVolumeNoteFor{1500};

inline constexpr int kCellWidth = kGlyphWidth + 1, kCellHeight = kGlyphHeight + 2;

OverlayImage TextPanel(const std::vector<std::string>& lines);

// The card of the controls, shown at start and on F1; `bound` the keys the
// settings file binds, by their key names ({"w", "up"}). Without them it
// fits the smallest window (320x240).
// The mark of a pause, and the note of the volume ("VOLUME 70", "MUTED").
inline const std::vector<std::string> kPausedMark = {"PAUSED"};
std::string VolumeNoteText(int level, bool muted);

std::vector<std::string> ControlsCard(
    const std::vector<std::pair<std::string, std::string>>& bound = {});
// The card during a replay: the theatre's keys, the pad's and the touch screen's.
std::vector<std::string> TheatreCard();

// When the card of the controls shows: from the start of a flight until the
// game is given its first key (by the player or a key script), and as F1
// turns it on and off; a key after the first leaves it as it is.
class CardOfControls {
 public:
  bool shown() const { return shown_; }
  void Toggle() { shown_ = !shown_; }
  // The game was given a key: whether that took the card away.
  bool GameGotKey() {
    if (taken_) return false;
    taken_ = true;
    const bool was = shown_;
    shown_ = false;
    return was;
  }

 private:
  bool shown_ = true;
  bool taken_ = false;
};

// Where on the drawable an overlay goes, and how many drawable pixels each of
// its pixels takes (a whole number, so the font stays crisp at every size).
struct OverlayPlace {
  PixelRect rect;  // empty: the picture is too small to hold it clear of the ship
  int scale = 0;
};
enum class Anchor { kTopLeft, kTopRight, kBottomLeft };

// The line of a TextPanel at `y` of its own pixels (-1: none, the edge).
int PanelLineAt(int y);

// The part of the picture around the ship at the screen's centre, which an
// overlay never covers while the game runs.
PixelRect ShipArea(const PixelRect& picture);

// The overlay's text size in force, in drawable pixels a font pixel: `size`
// (1..4 of the frontend's own pixels, CSS pixels on the page) times `ratio`
// (drawable pixels a frontend pixel: the device's pixel ratio on the page, 1
// in the window). Unset, letters are at least 14 of the frontend's pixels high
// (twice the font's 7), and more on large pictures (one font pixel per 360th
// of the picture's height).
inline constexpr int kLeastTextSize = 1, kMostTextSize = 4;
int TextScale(const PixelRect& picture, std::optional<int> size, double ratio = 1);

// How many lines a TextPanel may have to fit the picture's height at
// `scale`, placed at a corner (PlaceOverlay).
int PanelRowsFit(const PixelRect& picture, int scale);

// The largest whole scale up to `most` (0: TextScale's unset size, at least
// 1) at which an overlay of width x height, at its corner of the picture,
// stays inside it, clear of `clearOf` (a panel placed before it) and, unless
// `overShip`, clear of the ship.
OverlayPlace PlaceOverlay(const PixelRect& picture, int width, int height, Anchor anchor,
                          int most = 0, bool overShip = false, const PixelRect& clearOf = {});

}  // namespace veltribo
