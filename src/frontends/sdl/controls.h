#pragma once

#include <SDL.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "frontends/run/run.h"
#include "frontends/sdl/overlay.h"
#include "frontends/shell/volume_knob.h"

namespace veltribo {

// The window's own comforts over the game: the card of the controls (shown
// until the game is given its first key, and on F1), PAUSED, and the volume
// on F8-F10 with its note. Each call says whether the picture must be shown
// again for it.
class Controls {
 public:
  using Clock = std::chrono::steady_clock;
  // `bound`: the keys the settings file binds, for the card.
  Controls(SDL_Renderer* renderer, int volume,
           const std::vector<std::pair<std::string, std::string>>& bound)
      : overlay_(renderer, bound), knob_(volume) {}

  // The card's and the volume keys' actions (F1, F8, F9, F10).
  bool Act(KeyAction action, veltribo::Run& run);
  // The game was given a key (by the player or a key script).
  bool GameGotKey();
  bool SetPaused(bool paused);
  // A short note for a moment, where the volume's goes.
  bool Note(const std::string& text) {
    overlay_.ShowNote(text, Clock::now());
    return true;
  }
  // When the overlay next changes by itself, if ever.
  std::optional<Clock::time_point> NextChange() const { return overlay_.NextChange(); }
  Overlay& overlay() { return overlay_; }

 private:
  Overlay overlay_;
  VolumeKnob knob_;
  CardOfControls card_;
};

}  // namespace veltribo
