// The shell's policies for the page's script, so that it asks rather than
// repeats them: what a key does, when a pass is due, how a pad's buttons and
// stick and the touch buttons give keys and repeat, and what a screenshot is
// called.
#include <emscripten/emscripten.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontends/shell/held_repeat.h"
#include "frontends/shell/key_action.h"
#include "frontends/shell/pacing.h"
#include "frontends/shell/pad_buttons.h"
#include "frontends/shell/presentation.h"
#include "frontends/shell/screenshot_files.h"
#include "frontends/web/dom_keys.h"

using namespace veltribo;

namespace {

// The page is woken once a display frame, and a display may run at 30 Hz:
// a slow frame's passes are still made up, a hidden tab's are not.
constexpr int kPageStallPasses = 4;
std::optional<PassSchedule> schedule;
// The page's pads and touch buttons held, and the names of the keys last given.
HeldKeyRepeat held;
std::string givenNames;

// The page's clock, performance.now()'s milliseconds, as the timetable's.
PassSchedule::Clock::time_point At(double ms) {
  return PassSchedule::Clock::time_point(std::chrono::duration_cast<PassSchedule::Clock::duration>(
      std::chrono::duration<double, std::milli>(ms)));
}

HeldKeyRepeat::Time Ms(double ms) { return HeldKeyRepeat::Time(static_cast<long long>(ms)); }
// The touch screen's buttons, as a device beside the pads.
constexpr int kTouchScreen = -1;

// Names for the page, each ended by '\n'.
const char* Lines(const std::vector<std::string>& names) {
  givenNames.clear();
  for (const auto& name : names) givenNames += name + '\n';
  return givenNames.c_str();
}

}  // namespace

extern "C" {

// What a key does (KeyAction's number), by its KeyboardEvent.code and the
// DomModifier bits, whether it is held (the browser's repeat) and where the
// flight stands (FlightState's number).
EMSCRIPTEN_KEEPALIVE int vt_key_action(const char* code, int modifiers, int repeat, int state) {
  static_assert(static_cast<int>(KeyAction::kDismiss) == 11, "the page's numbers");
  static_assert(static_cast<int>(FlightState::kIdle) == 3, "the page's numbers");
  return static_cast<int>(
      KeyActionFor(PressFromDom(code, modifiers), repeat != 0, static_cast<FlightState>(state)));
}

// A timetable of `passesPerSecond` (0: unpaced), starting at `nowMs`.
EMSCRIPTEN_KEEPALIVE void vt_pace(double passesPerSecond, double nowMs) {
  schedule.emplace(passesPerSecond, kPageStallPasses);
  schedule->Restart(At(nowMs));
}
// It starts afresh at `nowMs` (after a pause, or the tab's return).
EMSCRIPTEN_KEEPALIVE void vt_pace_restart(double nowMs) { schedule->Restart(At(nowMs)); }
// Unpaced, a turn of passes starts at `nowMs`.
EMSCRIPTEN_KEEPALIVE void vt_pace_turn(double nowMs) { schedule->BeginTurn(At(nowMs)); }
// Whether a pass is due at `nowMs`, taking it off the timetable.
EMSCRIPTEN_KEEPALIVE int vt_pass_due(double nowMs) {
  return schedule && schedule->Take(At(nowMs)).has_value();
}

// Pad `device` (its index) as the page polls it at `nowMs`: `buttons` the
// standard gamepad's buttons down (bit i for button i), `x` and `y` its left
// stick (-1..1). Its inputs are pressed and let go as the window's are; the
// keys to give now, by their names, each ended by '\n'.
EMSCRIPTEN_KEEPALIVE const char* vt_pad(int device, int buttons, double x, double y, double nowMs) {
  std::vector<std::string> given;
  for (int i = 0; i < 17; ++i) {
    const PadButton button = PadButtonFromDom(i);
    const auto name = PadKeyName(button);
    if (!name) continue;
    if (!(buttons >> i & 1))
      held.Release({device, i});
    else if (held.Press({device, i}, std::string(*name), Ms(nowMs), PadButtonRepeats(button)))
      given.emplace_back(*name);
  }
  for (const auto& [axis, value] : {std::pair{0, x}, std::pair{1, y}})
    MoveStick(held, device, axis, static_cast<int>(std::lround(value * 32767)), Ms(nowMs), given);
  return Lines(given);
}
// A touch button whose key in key scripts is `name` went down at `nowMs`
// (`code` tells the buttons apart): 1 when its key is to be given now, 0 when
// it was held already.
EMSCRIPTEN_KEEPALIVE int vt_touch_press(const char* name, int code, double nowMs, int repeats) {
  return held.Press({kTouchScreen, code}, name, Ms(nowMs), repeats != 0).has_value();
}
EMSCRIPTEN_KEEPALIVE void vt_touch_release(int code) { held.Release({kTouchScreen, code}); }
// A pad unplugged lets go of all it held.
EMSCRIPTEN_KEEPALIVE void vt_held_release_device(int device) { held.ReleaseDevice(device); }
EMSCRIPTEN_KEEPALIVE void vt_held_release_all() { held.ReleaseAll(); }
// Held through a pause, an input stays silent until pressed anew.
EMSCRIPTEN_KEEPALIVE void vt_held_hush() { held.HushAll(); }
// The names of the keys whose repeats are due by `nowMs`, each ended by '\n'.
EMSCRIPTEN_KEEPALIVE const char* vt_held_due(double nowMs) {
  std::vector<std::string> keys;
  held.Due(Ms(nowMs), keys);
  return Lines(keys);
}

// The name of screenshot number `n`, as the window names its files.
EMSCRIPTEN_KEEPALIVE const char* vt_screenshot_name(int n) {
  static std::string name;
  name = NumberedScreenshotName(n);
  return name.c_str();
}

// How wide the picture is on a stage of width x height device pixels at
// whole multiples of 320x240, as the window's --integer-scale places it.
EMSCRIPTEN_KEEPALIVE int vt_whole_width(int width, int height) {
  return PresentationRect(width, height, true).w;
}

}  // extern "C"
