#include "frontends/shell/key_action.h"

namespace veltribo {
namespace {

KeyAction VolumeAction(const KeyPress& press) {
  if (press.key == "f8") return KeyAction::kMute;
  return press.key == "f9" ? KeyAction::kQuieter : KeyAction::kLouder;
}

}  // namespace

KeyAction KeyActionFor(const KeyPress& press, bool repeat, FlightState state) {
  const bool fresh = !repeat && !press.onlyModifies;
  switch (WindowKeyFor(press)) {
    case WindowKey::kSound:
      return VolumeAction(press);
    case WindowKey::kHelp:
      return repeat ? KeyAction::kTaken : KeyAction::kCard;
    case WindowKey::kFullscreen:
      return repeat ? KeyAction::kTaken : KeyAction::kFullscreen;
    case WindowKey::kScreenshot:
      return repeat ? KeyAction::kTaken : KeyAction::kScreenshot;
    case WindowKey::kPause:
      // Pause does not end a pause; over a report it is any key.
      if (state == FlightState::kOver) return fresh ? KeyAction::kDismiss : KeyAction::kIgnore;
      if (state == FlightState::kIdle) return KeyAction::kIgnore;
      return repeat || state == FlightState::kPaused ? KeyAction::kTaken : KeyAction::kPause;
    case WindowKey::kNone:
      break;
  }
  switch (state) {
    case FlightState::kFlying:
      return KeyAction::kGame;
    case FlightState::kPaused:
      return fresh ? KeyAction::kUnpause : KeyAction::kTaken;
    case FlightState::kOver:
      return fresh ? KeyAction::kDismiss : KeyAction::kIgnore;
    case FlightState::kIdle:
      break;
  }
  return KeyAction::kIgnore;
}

}  // namespace veltribo
