#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fm/chip_core.h"
#include "platform/pass_rate.h"
#include "platform/result.h"

namespace veltribo {

// How the window and the page draw the game's picture: whole or fractional
// pixels, blended, each line with a dark gap below it, or the look of a tube.
// Only what is shown: screenshots, GIFs and traces keep the game's screen.
enum class Look { kSharp, kSmooth, kScanlines, kCrt };
inline constexpr std::string_view kLookNames[] = {"sharp", "smooth", "scanlines", "crt"};
inline constexpr int kDefaultScanlineStrength = 50;

// A key the player made stand for one of the game's (both as the keyboard
// queue holds them).
struct KeyBinding {
  std::string from, to;
  friend bool operator==(const KeyBinding&, const KeyBinding&) = default;
};

// The command line. No option changes the game's rules (a pass computes the
// same from the same seed and keys); they choose the seed, the keys, the pace
// of the passes (--fps), where the game runs and what is recorded around it.
struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::optional<std::uint64_t> frames;  // end after this pass, as Esc would
  std::optional<double> seed;
  std::string keysFile;
  std::string recordFile;
  std::string traceFile;
  std::string screenshotFile;
  std::string gifFile;         // the flight as an animated GIF, every second pass
  std::string dataDir;         // empty: the current directory
  std::string dataFrom;        // "FILE:LINE" of the settings line that named dataDir
  int fps = kPassesPerSecond;  // passes per second in the window; 0 runs unpaced
  bool mute = false;
  std::optional<int> volume;                 // 0..100; unset: the default of fm/volume.h
  fm::ChipCore chip = fm::ChipCore::kExact;  // the emulator heard and recorded
  std::string oplLogFile;
  std::string wavFile;
  // The window: its size as a multiple of 320x240, the whole screen instead,
  // the picture at whole multiples only, and blended instead of sharp pixels.
  int scale = 3;
  bool fullscreen = false;
  bool integerScale = false;
  bool smooth = false;  // --look smooth, kept as its own flag
  Look look = Look::kSharp;
  int scanlineStrength = kDefaultScanlineStrength;  // 0..100: how dark the gap between lines is
  std::string screenshotDir;                        // F12's folder; empty: the current one
  int keepFlights = 1;  // 1: the window keeps each flight flown (kept_flights.h)
  // The overlay's text (the card, the notes, PAUSED, REPLAY, the options):
  // 1..4 screen pixels a font pixel (CSS pixels on the page); unset: chosen
  // from the window's size and the device's pixel ratio.
  std::optional<int> textSize;
  // Held keys: 0 repeat as the desktop repeats them; else steady, this many a second.
  int keyRepeat = 0;
  std::vector<KeyBinding> bindings;                 // from the settings file
  std::string configFile;    // --config: another settings file; then the one read
  bool writeConfig = false;  // --write-config: save the settings and exit
};

// The look in force: --look, or smooth where only --smooth says so.
inline Look LookOf(const Options& o) {
  return o.look == Look::kSharp && o.smooth ? Look::kSmooth : o.look;
}

// The command line over `base` (the settings file's values): what it names wins.
Result<Options> ParseOptions(const std::vector<std::string>& args, Options base = {});

std::string UsageText();

}  // namespace veltribo
