#include "frontends/sdl/controls.h"

namespace veltribo {

// F1 shows or hides the controls; F8, F9 and F10 mute, lower and raise the
// volume, heard at once and recorded from the next pass.
bool Controls::Act(KeyAction action, veltribo::Run& run) {
  if (action == KeyAction::kCard) {
    card_.Toggle();
    overlay_.ShowCard(card_.shown());
    return true;
  }
  if (!knob_.Turn(action)) return false;
  run.SetVolume(knob_.heard());
  overlay_.ShowVolume(knob_.level(), knob_.muted(), Clock::now());
  return true;
}

bool Controls::GameGotKey() {
  if (!card_.GameGotKey()) return false;
  overlay_.ShowCard(false);
  return true;
}

bool Controls::SetPaused(bool paused) {
  overlay_.SetPaused(paused);
  return true;
}

}  // namespace veltribo
