#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "frontends/shell/held_repeat.h"

namespace veltribo {

// Game controllers as the arrow keys, Down, Up and Esc: the d-pad and the left
// stick steer, the south face button (A) fires as Down, the east one (B)
// starts the engine as Up, Back ends the game as Esc. Held inputs repeat like
// a held key. Pads come and go while the game runs: every pad SDL reports is
// opened, and one that goes lets go of whatever it held.
class Gamepads {
 public:
  using Time = HeldKeyRepeat::Time;

  Gamepads() = default;
  explicit Gamepads(HeldKeyRepeat::Timing timing) : repeat_(timing) {}
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  struct Result {
    bool handled = false;  // a controller event
    bool pressed = false;  // a button went down or the stick was pushed
  };
  // Takes a controller event; appends the keys it gives.
  Result Handle(const SDL_Event& event, Time now, std::vector<std::string>& keys);
  // Appends the repeats due by `now`.
  void Repeat(Time now, std::vector<std::string>& keys);
  std::optional<Time> NextRepeat() const { return repeat_.NextDue(); }
  // What is held stays silent until let go (the game is paused).
  void Hush() { repeat_.HushAll(); }
  std::size_t count() const { return pads_.size(); }

 private:
  void Added(int deviceIndex);
  void Removed(SDL_JoystickID id);

  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  HeldKeyRepeat repeat_;
};

}  // namespace veltribo
