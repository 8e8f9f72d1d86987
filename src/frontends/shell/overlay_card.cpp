#include "frontends/shell/overlay_card.h"

#include <algorithm>
#include <cmath>

namespace veltribo {
namespace {

// Room around the text, in overlay pixels.
constexpr int kPad = 3;
// Between an overlay and the picture's edge, in overlay pixels.
constexpr int kMargin = 4;

bool Overlaps(const PixelRect& a, const PixelRect& b) {
  if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return false;
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Inside(const PixelRect& inner, const PixelRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

OverlayImage TextPanel(const std::vector<std::string>& lines) {
  std::size_t longest = 0;
  for (const auto& line : lines) longest = std::max(longest, line.size());
  OverlayImage image;
  const int rows = static_cast<int>(lines.size());
  image.width =
      2 * kPad + static_cast<int>(longest) * kCellWidth - (longest ? kCellWidth - kGlyphWidth : 0);
  image.height = 2 * kPad + rows * kCellHeight - (rows ? kCellHeight - kGlyphHeight : 0);
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height,
                      OverlayImage::kBackdrop);
  for (int row = 0; row < rows; ++row) {
    const std::string& line = lines[static_cast<std::size_t>(row)];
    for (std::size_t col = 0; col < line.size(); ++col) {
      const int x0 = kPad + static_cast<int>(col) * kCellWidth, y0 = kPad + row * kCellHeight;
      for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x)
          if (GlyphPixel(line[col], x, y))
            image.pixels[static_cast<std::size_t>(y0 + y) * image.width + (x0 + x)] =
                OverlayImage::kText;
    }
  }
  return image;
}

int PanelLineAt(int y) {
  if (y < kPad) return -1;
  return (y - kPad) / kCellHeight;
}

std::string VolumeNoteText(int level, bool muted) {
  return muted ? std::string("MUTED") : "VOLUME " + std::to_string(level);
}

std::vector<std::string> ControlsCard(
    const std::vector<std::pair<std::string, std::string>>& bound) {
  std::vector<std::string> card = {
      "UP           START THE ENGINE",
      "LEFT, RIGHT  TURN",
      "DOWN         FIRE",
      "ESC          END THE GAME",
      "BAR AT BOTTOM RIGHT: WEAPON ENERGY",
      "F1, PAUSE    THESE KEYS, HOLD THE GAME",
      "F8, F9, F10  MUTE, QUIETER, LOUDER",
      "F11, F12     FULL SCREEN, SCREENSHOT",
      "ALT+ENTER    FULL SCREEN TOO",
  };
  // The player's own keys, a few: the card must still fit a window of 640x480.
  constexpr std::size_t kMostBound = 6;
  // A bound key is shown as the settings file names it ('w' and 'W' are two
  // keys); the game's key it stands for in the card's capitals.
  for (std::size_t i = 0; i < bound.size() && i < kMostBound; ++i) {
    std::string key = bound[i].first, to = bound[i].second;
    key.resize(std::max<std::size_t>(key.size() + 1, 13), ' ');
    for (char& c : to)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    card.push_back(key + "ALSO " + to);
  }
  if (bound.size() > kMostBound)
    card.push_back("AND " + std::to_string(bound.size() - kMostBound) +
                   " MORE KEYS OF THE SETTINGS");
  return card;
}

std::vector<std::string> TheatreCard() {
  return {
      "A REPLAY: THE GAME TAKES NO KEYS",
      "SPACE, PAUSE  PAUSE, PLAY ON",
      "LEFT, RIGHT   5 S BACK, ON (PAUSED: A PASS)",
      "UP, DOWN      FASTER, SLOWER (1/4X TO 8X)",
      "HOME, END     TO THE START, TO THE END",
      "ENTER         TAKE OVER FROM HERE",
      "ESC           END",
      "PAD: D-PAD AS THE ARROWS, A PAUSE,",
      "  B TAKE OVER, BACK END, START TO THE START",
      "TOUCH: ARROWS SEEK, ENGINE FASTER,",
      "  FIRE SLOWER, PAUSE, ESC END",
      "F1, F8 TO F12 AS IN A FLIGHT",
  };
}

PixelRect ShipArea(const PixelRect& picture) {
  // The ship is 16x16 at the middle of the 320x200 screen; keep a ship's
  // width free around it as well.
  constexpr int kLeft = 160 - 24, kTop = 100 - 24, kSize = 48;
  const int x0 = picture.x + kLeft * picture.w / 320, y0 = picture.y + kTop * picture.h / 200;
  const int x1 = picture.x + ((kLeft + kSize) * picture.w + 319) / 320;
  const int y1 = picture.y + ((kTop + kSize) * picture.h + 199) / 200;
  return {x0, y0, x1 - x0, y1 - y0};
}

int TextScale(const PixelRect& picture, std::optional<int> size, double ratio) {
  if (!(ratio > 0)) ratio = 1;
  if (size)
    return std::max(
        1, static_cast<int>(std::lround(std::clamp(*size, kLeastTextSize, kMostTextSize) * ratio)));
  // In the frontend's own pixels first, so a phone's small page gets as big
  // letters as a desktop's window of the same CSS size.
  const double own = std::max(2.0, std::floor(picture.h / ratio / 360));
  return std::max(1, static_cast<int>(std::lround(own * ratio)));
}

int PanelRowsFit(const PixelRect& picture, int scale) {
  if (scale < 1) return 0;
  const int room = picture.h / scale - kMargin - 2 * kPad + (kCellHeight - kGlyphHeight);
  return std::max(0, room / kCellHeight);
}

OverlayPlace PlaceOverlay(const PixelRect& picture, int width, int height, Anchor anchor, int most,
                          bool overShip, const PixelRect& clearOf) {
  const PixelRect ship = ShipArea(picture);
  if (most <= 0) most = TextScale(picture, std::nullopt);
  for (int scale = most; scale >= 1; --scale) {
    const int w = width * scale, h = height * scale, margin = kMargin * scale;
    PixelRect r{picture.x + margin, picture.y + margin, w, h};
    if (anchor == Anchor::kTopRight) r.x = picture.x + picture.w - margin - w;
    if (anchor == Anchor::kBottomLeft) r.y = picture.y + picture.h - margin - h;
    if (Inside(r, picture) && (overShip || !Overlaps(r, ship)) && !Overlaps(r, clearOf))
      return {r, scale};
  }
  return {};
}

}  // namespace veltribo
