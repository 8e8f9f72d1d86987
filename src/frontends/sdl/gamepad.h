#pragma once

#include <SDL.h>

#include <map>
#include <optional>

#include "frontends/shell/pad_buttons.h"

namespace veltribo {

// Game controllers through SDL: every pad SDL reports is opened as it comes
// (pads come and go while the game runs), and its events are told as the
// session takes them (PadEvent); what a button gives is the session's.
class Gamepads {
 public:
  Gamepads() = default;
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // A controller event as the session takes it; nothing for any other event,
  // or one the session has no use for (a pad plugged in, another axis).
  // `controller`: whether it was a controller event at all.
  std::optional<PadEvent> Handle(const SDL_Event& event, bool& controller);
  std::size_t count() const { return pads_.size(); }

 private:
  void Added(int deviceIndex);
  void Removed(SDL_JoystickID id);

  std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

}  // namespace veltribo
