#include "frontends/sdl/gamepad.h"

#include <optional>

#include "formats/key_names.h"

namespace veltribo {
namespace {

// Codes of the inputs in the repeater: buttons by their SDL number, the four
// stick directions above them.
constexpr int kStickBase = 100;
enum StickDirection { kStickLeft, kStickRight, kStickUp, kStickDown };

std::optional<std::string> KeyForButton(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return keys::kUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return keys::kDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return keys::kLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return keys::kRight;
    case SDL_CONTROLLER_BUTTON_A:
      return keys::kDown;
    case SDL_CONTROLLER_BUTTON_B:
      return keys::kUp;
    case SDL_CONTROLLER_BUTTON_BACK:
      return keys::kEsc;
    default:
      return std::nullopt;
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

void Gamepads::Stick(SDL_JoystickID id, int axis, int value, Time now,
                     std::vector<std::string>& keys, bool* pressed) {
  struct Direction {
    int code, sign;
    const std::string* key;
  };
  const Direction horizontal[] = {{kStickLeft, -1, &keys::kLeft}, {kStickRight, 1, &keys::kRight}};
  const Direction vertical[] = {{kStickUp, -1, &keys::kUp}, {kStickDown, 1, &keys::kDown}};
  const Direction* directions = axis == SDL_CONTROLLER_AXIS_LEFTX ? horizontal : vertical;
  for (int i = 0; i < 2; ++i) {
    const HeldKeyRepeat::Input input{id, kStickBase + directions[i].code};
    const bool was = repeat_.Held(input);
    const bool heldNow = StickHeld(value, directions[i].sign, was);
    if (heldNow && !was) {
      if (auto key = repeat_.Press(input, *directions[i].key, now)) keys.push_back(*key);
      *pressed = true;
    } else if (!heldNow && was) {
      repeat_.Release(input);
    }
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
      if (auto key = KeyForButton(e.cbutton.button)) {
        const bool repeats = e.cbutton.button != SDL_CONTROLLER_BUTTON_BACK;
        if (auto given = repeat_.Press({e.cbutton.which, e.cbutton.button}, *key, now, repeats))
          keys.push_back(*given);
      }
      break;
    }
    case SDL_CONTROLLERBUTTONUP:
      repeat_.Release({e.cbutton.which, e.cbutton.button});
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        Stick(e.caxis.which, e.caxis.axis, e.caxis.value, now, keys, &result.pressed);
      break;
    default:
      return result;
  }
  result.handled = true;
  return result;
}

}  // namespace veltribo
