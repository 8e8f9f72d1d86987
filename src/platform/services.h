#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/errors.h"
#include "platform/host.h"
#include "platform/image_block.h"
#include "platform/keyboard_queue.h"
#include "platform/random.h"
#include "platform/rounding.h"

namespace veltribo {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr std::size_t kScreenBytes = kScreenWidth * kScreenHeight;

// The 320x200 indexed screen, one palette index per pixel, row by row.
struct Screen {
  std::array<std::uint8_t, kScreenBytes> pixels{};
  bool graphicsMode = false;  // false: the text screen the program starts and ends on

  std::uint8_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * kScreenWidth + x];
  }
};

// The services the game is written against: screen, keyboard, clock, random
// numbers and the orderly and fatal ends.
class Services {
 public:
  explicit Services(Host& host) : host_(host) {}

  Host& host() { return host_; }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  KeyboardQueue& keyboard() { return keyboard_; }
  int foregroundColour() const { return foreground_; }

  void SetGraphicsMode();
  void ClearScreen();
  void SetForegroundColour(int colour) { foreground_ = colour & 0xFF; }

  void PlotPixel(float x, float y, int colour) {
    Plot(RoundToInt(x), RoundToInt(y), static_cast<std::uint8_t>(colour & 0xFF));
  }
  void DrawBox(float x1, float y1, float x2, float y2, int colour);
  void FillBox(float x1, float y1, float x2, float y2, int colour);
  void DrawCircle(float x, float y, float radius, int colour) {
    const int r = RoundToInt(radius);
    if (r < 0 || colour < -1) CircleFault();
    const int cx = RoundToInt(x), cy = RoundToInt(y);
    // Every point lies within r across and the squeezed r up or down, so a
    // circle wholly off the screen draws nothing. Most circles in the field
    // are, so this test is inline.
    const int ry = SqueezedHeight(r);
    // (One test of all four edges: which edge a point in the field lies
    // beyond is too random for a branch on each.)
    if ((cx + r < 0) | (cx - r >= kScreenWidth) | (cy + ry < 0) | (cy - ry >= kScreenHeight)) return;
    DrawCircleAt(cx, cy, r, static_cast<std::uint8_t>(DrawColour(colour)));
  }
  // A point and the circles of radius 1 and 2 around it, each in its own
  // colour (0 to 255), centred on a pixel: as PlotPixel and the two
  // DrawCircle calls draw them. The three sets of pixels are disjoint, so
  // where all 17 lie on the screen they are one stamp.
  void DrawRingedPoint(int cx, int cy, std::uint8_t centre, std::uint8_t inner, std::uint8_t outer);
  // Copies the screen rectangle between two corners (both included) into an
  // image block at the start of `destination`.
  void GetBlock(float x1, float y1, float x2, float y2, std::span<std::uint8_t> destination);
  // Puts an image block with its top-left corner at (x, y), every pixel
  // replacing the screen's.
  void PutBlock(float x, float y, std::span<const std::uint8_t> block);

  std::string ReadKey() { return keyboard_.Pop(); }
  float SecondsSinceMidnight() { return static_cast<float>(host_.SecondsSinceMidnight()); }
  void SeedRandom(double seed) { random_.Seed(seed); }
  float RandomUnit() { return random_.Unit(); }

  [[noreturn]] void EndProgram();
  [[noreturn]] void FatalErrorReport(ErrorCode code, FaultLocation where, std::string detail = {});

 private:
  int DrawColour(int colour) const { return colour == -1 ? foreground_ : (colour & 0xFF); }
  [[noreturn]] void CircleFault();
  void DrawCircleAt(int cx, int cy, int r, std::uint8_t colour);
  void Plot(int x, int y, std::uint8_t colour) {
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight)
      screen_.pixels[static_cast<std::size_t>(y) * kScreenWidth + x] = colour;
  }

  Host& host_;
  Screen screen_;
  KeyboardQueue keyboard_;
  RandomGenerator random_;
  int foreground_ = 15;
};

}  // namespace veltribo
