#include "frontends/sdl/gamepad.h"

#include <optional>

#include "formats/key_names.h"
#include "frontends/shell/pad_buttons.h"

namespace veltribo {
namespace {

// The repeater holds the keys by their names; the game gets their codes.
void GiveCodes(const std::vector<std::string>& names, std::vector<std::string>& keys) {
  for (const auto& name : names) keys.push_back(*KeyFromName(name));
}

PadButton PadButtonOf(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::kDpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::kDpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::kDpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::kDpadRight;
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::kSouth;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::kEast;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::kBack;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::kStart;
    default:
      return PadButton::kOther;
  }
}

}  // namespace

Gamepads::~Gamepads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void Gamepads::Added(int deviceIndex) {
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  // Pads present at start-up are announced once more when the subsystem opens.
  if (!pads_.emplace(id, pad).second) SDL_GameControllerClose(pad);
}

void Gamepads::Removed(SDL_JoystickID id) {
  repeat_.ReleaseDevice(id);
  if (auto it = pads_.find(id); it != pads_.end()) {
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
  }
}

Gamepads::Result Gamepads::Handle(const SDL_Event& e, Time now, std::vector<std::string>& keys) {
  Result result;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Added(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      Removed(e.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN: {
      result.pressed = true;
      // Buttons by their SDL number in the repeater.
      const PadButton button = PadButtonOf(e.cbutton.button);
      if (auto name = PadKeyName(button)) {
        if (repeat_.Press({e.cbutton.which, e.cbutton.button}, std::string(*name), now,
                          PadButtonRepeats(button)))
          keys.push_back(*KeyFromName(*name));
      }
      break;
    }
    case SDL_CONTROLLERBUTTONUP:
      repeat_.Release({e.cbutton.which, e.cbutton.button});
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        std::vector<std::string> given;
        result.pressed =
            MoveStick(repeat_, e.caxis.which, e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1,
                      e.caxis.value, now, given);
        GiveCodes(given, keys);
      }
      break;
    default:
      return result;
  }
  result.handled = true;
  return result;
}

void Gamepads::Repeat(Time now, std::vector<std::string>& keys) {
  std::vector<std::string> names;
  repeat_.Due(now, names);
  GiveCodes(names, keys);
}

}  // namespace veltribo
