#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/shell/held_repeat.h"

namespace veltribo {

// A pad's buttons as the window and the page tell them apart: SDL's game
// controller and the browser's standard gamepad name the same buttons.
enum class PadButton {
  kOther,
  kDpadUp,
  kDpadDown,
  kDpadLeft,
  kDpadRight,
  kSouth,
  kEast,
  kBack,
  kStart
};

// What a button gives the game, by the key's name in key scripts: the d-pad
// steers, the south face button (A) fires as Down, the east one (B) starts
// the engine as Up, Back ends the game as Esc. Nothing for the others.
std::optional<std::string_view> PadKeyName(PadButton button);
// Held, every button repeats as a held key does, but Back: one Esc is enough.
inline bool PadButtonRepeats(PadButton button) { return button != PadButton::kBack; }

// Pad `device`'s left stick moved along `axis` (0 across, 1 along) to `value`
// (-32768..32767): presses in `held` the direction it now holds (by
// StickHeld's dead zone, its key's name as the key) and lets go of the one it
// no longer does. Appends the names given at once; true when a direction was
// pushed.
bool MoveStick(HeldKeyRepeat& held, int device, int axis, int value, HeldKeyRepeat::Time now,
               std::vector<std::string>& given);

}  // namespace veltribo
