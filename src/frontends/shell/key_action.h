#pragma once

#include <string_view>

#include "frontends/shell/key_press.h"

namespace veltribo {

// Where a flight stands, as the play session keeps it (play_session.h).
enum class FlightState {
  kFlying,
  kPaused,
  kOver,  // ended on a fault, its report waiting for any key
  kIdle,  // between flights: only the frontend's own keys act
  // A key script plays in the theatre: the game's keys do not reach the game,
  // the theatre's keys act on the replay.
  kReplaying,
  kReplayPaused,
};

inline bool InReplay(FlightState state) {
  return state == FlightState::kReplaying || state == FlightState::kReplayPaused;
}

// What a key press does in a playing frontend, whoever delivers it (the
// window, the page), as the play session acts on it.
enum class KeyAction {
  kIgnore,  // not the game's nor the frontend's: left to whoever wants it
  kTaken,   // taken, and nothing happens (a held F1, any key but one in a pause)
  kGame,    // for the game: its code (GameKeyFor), or else its text
  kCard,    // show or hide the card of the controls
  kMute,    // mute or unmute
  kQuieter,
  kLouder,
  kFullscreen,  // into or out of fullscreen
  kScreenshot,
  kPause,
  kUnpause,  // ends the pause and goes nowhere else
  kDismiss,  // answers the fault's "Hit any key"
  // The theatre's, during a replay:
  kReplayPlay,     // pause or play on
  kReplayBack,     // 5 seconds back (one pass while paused)
  kReplayForward,  // 5 seconds on (one pass while paused)
  kReplayFaster,
  kReplaySlower,
  kReplayStart,
  kReplayEnd,
  kTakeOver,    // the flight goes on live from the pass shown
  kReplayQuit,  // ends the program as closing the window does
};

// The theatre's control for a key of the keyboard, by its name (key_press.h),
// also the touch screen's buttons; kTaken for any other key.
KeyAction TheatreActionFor(std::string_view key);

// The frontends' one key policy. Held, the volume keys repeat and no other
// key of the frontend's does; as the PC's Pause, a pause ends on the next
// key, which goes nowhere else, and a key that only changes another (Shift,
// Ctrl, CapsLock...) neither ends a pause nor answers a report.
KeyAction KeyActionFor(const KeyPress& press, bool repeat, FlightState state);

}  // namespace veltribo
