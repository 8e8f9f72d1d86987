// The shell's policies for the page's script, so that it asks rather than
// repeats them: what a key does, and when a pass is due.
#include <emscripten/emscripten.h>

#include <chrono>
#include <optional>

#include "frontends/shell/key_action.h"
#include "frontends/shell/pacing.h"
#include "frontends/web/dom_keys.h"

using namespace veltribo;

namespace {

// The page is woken once a display frame, and a display may run at 30 Hz:
// a slow frame's passes are still made up, a hidden tab's are not.
constexpr int kPageStallPasses = 4;
std::optional<PassSchedule> schedule;

// The page's clock, performance.now()'s milliseconds, as the timetable's.
PassSchedule::Clock::time_point At(double ms) {
  return PassSchedule::Clock::time_point(std::chrono::duration_cast<PassSchedule::Clock::duration>(
      std::chrono::duration<double, std::milli>(ms)));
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

}  // extern "C"
