#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/errors.h"
#include "platform/host.h"
#include "platform/image_block.h"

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

// The BIOS keyboard buffer: 16 slots of which one always stays free, so at
// most 15 keys wait; a key typed into a full buffer is lost.
class KeyboardQueue {
 public:
  static constexpr std::size_t kCapacity = 15;

  // Queues a key of 1 or 2 characters; returns false when it was dropped.
  bool Push(std::string key);
  // The oldest waiting key, or the empty string.
  std::string Pop();
  std::size_t size() const { return keys_.size(); }

 private:
  std::deque<std::string> keys_;
};

// A small, fast generator (SplitMix64); only its 24 high bits are used.
class RandomGenerator {
 public:
  void Seed(double seed);
  // A multiple of 2^-24 in [0, 1).
  float Unit();

 private:
  std::uint64_t state_ = 0x853C49E6748FEA9Bull;
};

// Rounds to the nearest whole number, ties to even. Values beyond +-1e6 (and
// NaN) come back as +-1e6 so that they land far off the screen.
inline int RoundToInt(double value) {
  constexpr double kFar = 1e6;
  if (!(value > -kFar)) return value != value ? static_cast<int>(kFar) : -static_cast<int>(kFar);
  if (value > kFar) return static_cast<int>(kFar);
  // Within +-1e6 the result fits an int. The drawing rounds every coordinate
  // through here, so it is done inline, in the current rounding mode exactly
  // as nearbyint: by the SSE2 conversion where there is one, elsewhere by
  // adding and taking away 1.5 * 2^52.
#if defined(__SSE2__)
  return _mm_cvtsd_si32(_mm_set_sd(value));
#else
  constexpr double kShift = 0x1.8p52;
  return static_cast<int>((value + kShift) - kShift);
#endif
}

// How far a circle of radius v reaches up and down: the vertical axis is
// squeezed by 213/256 so that circles look round on a 4:3 monitor.
constexpr int SqueezedHeight(int v) { return static_cast<int>((213ll * v + 128) / 256); }

// The number a text spells: decimal (sign, digits, point, exponent E or D) or
// hexadecimal after "&h"/"&H". Leading blanks, tabs and line feeds are
// skipped; reading stops at the first character that cannot continue the
// number; no number at all gives 0.
double TextToNumber(std::string_view text);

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
