#include "frontends/shell/key_action.h"

#include <utility>

namespace veltribo {
namespace {

KeyAction VolumeAction(const KeyPress& press) {
  if (press.key == "f8") return KeyAction::kMute;
  return press.key == "f9" ? KeyAction::kQuieter : KeyAction::kLouder;
}

}  // namespace

KeyAction TheatreActionFor(std::string_view key) {
  static constexpr std::pair<std::string_view, KeyAction> kKeys[] = {
      {" ", KeyAction::kReplayPlay},     {"space", KeyAction::kReplayPlay},
      {"left", KeyAction::kReplayBack},  {"right", KeyAction::kReplayForward},
      {"up", KeyAction::kReplayFaster},  {"down", KeyAction::kReplaySlower},
      {"home", KeyAction::kReplayStart}, {"end", KeyAction::kReplayEnd},
      {"enter", KeyAction::kTakeOver},   {"esc", KeyAction::kReplayQuit},
  };
  for (const auto& [name, action] : kKeys)
    if (name == key) return action;
  return KeyAction::kTaken;
}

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
      if (InReplay(state)) return repeat ? KeyAction::kTaken : KeyAction::kReplayPlay;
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
    case FlightState::kReplaying:
    case FlightState::kReplayPaused: {
      // Seeking and the speed go on while held; the others act once.
      const KeyAction action = press.onlyModifies ? KeyAction::kTaken : TheatreActionFor(press.key);
      const bool repeats = action == KeyAction::kReplayBack ||
                           action == KeyAction::kReplayForward ||
                           action == KeyAction::kReplayFaster || action == KeyAction::kReplaySlower;
      return repeat && !repeats ? KeyAction::kTaken : action;
    }
    case FlightState::kIdle:
      break;
  }
  return KeyAction::kIgnore;
}

}  // namespace veltribo
