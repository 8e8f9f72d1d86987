#include "frontends/sdl/gamepad.h"

namespace veltribo {
namespace {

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
  if (auto it = pads_.find(id); it != pads_.end()) {
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
  }
}

std::optional<PadEvent> Gamepads::Handle(const SDL_Event& e, bool& controller) {
  controller = true;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Added(e.cdevice.which);
      return std::nullopt;
    case SDL_CONTROLLERDEVICEREMOVED:
      Removed(e.cdevice.which);
      return PadEvent{.kind = PadEvent::Kind::kGone, .device = e.cdevice.which};
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Buttons by their SDL number.
      return PadEvent{.device = e.cbutton.which,
                      .code = e.cbutton.button,
                      .button = PadButtonOf(e.cbutton.button),
                      .down = e.type == SDL_CONTROLLERBUTTONDOWN};
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
        return std::nullopt;
      return PadEvent{.kind = PadEvent::Kind::kStick,
                      .device = e.caxis.which,
                      .axis = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1,
                      .value = e.caxis.value};
    default:
      controller = false;
      return std::nullopt;
  }
}

}  // namespace veltribo
