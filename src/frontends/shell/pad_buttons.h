#pragma once

#include <optional>
#include <string>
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

// What a button gives the game, as the keyboard queue holds it: the d-pad
// steers, the south face button (A) fires as Down, the east one (B) starts
// the engine as Up, Back ends the game as Esc. Nothing for the others.
std::optional<std::string> PadKey(PadButton button);
// Held, an input repeats as a held key does, but Esc: one is enough.
bool HeldKeyRepeats(const std::string& key);

// What a pad did, as the window's SDL events and the page's polls tell it.
struct PadEvent {
  enum class Kind { kButton, kStick, kGone };
  Kind kind = Kind::kButton;
  int device = 0;  // the pad's id
  // kButton: the button's number on the pad, pressed or let go.
  int code = 0;
  PadButton button = PadButton::kOther;
  bool down = false;
  // kStick: the left stick along `axis` (0 across, 1 along) at -32768..32767.
  int axis = 0, value = 0;
};

// What a player holds besides the keyboard, as held game keys that repeat
// (HeldKeyRepeat): the pads' buttons and left sticks, and the page's touch
// buttons. Each input returns whether something went down (a button pressed,
// a stick pushed, which is what ends a pause) and appends the keys it gives
// at once.
class HeldInputs {
 public:
  using Time = HeldKeyRepeat::Time;
  // The touch screen's buttons, as a device beside the pads.
  static constexpr int kTouchScreen = -1;

  HeldInputs() = default;
  explicit HeldInputs(HeldKeyRepeat::Timing timing) : repeat_(timing) {}

  // A pad's button pressed or let go, its stick moved (the direction it holds
  // by StickHeld's dead zone pressed, the one it no longer holds let go), or
  // the pad unplugged, which lets go of all it held.
  bool Pad(const PadEvent& event, Time now, std::vector<std::string>& keys);
  // Touch button `code`, whose key is `key` (none: it gives the game nothing).
  bool Touch(int code, const std::optional<std::string>& key, bool down, Time now,
             std::vector<std::string>& keys);

  // Appends the repeats due by `now`.
  void Due(Time now, std::vector<std::string>& keys) { repeat_.Due(now, keys); }
  std::optional<Time> NextDue() const { return repeat_.NextDue(); }
  // What is held stays silent until pressed anew (a pause).
  void Hush() { repeat_.HushAll(); }
  // A flight's end lets go of everything.
  void ReleaseAll() { repeat_.ReleaseAll(); }

 private:
  bool Hold(HeldKeyRepeat::Input input, const std::optional<std::string>& key, bool down, Time now,
            std::vector<std::string>& keys);
  bool Stick(int device, int axis, int value, Time now, std::vector<std::string>& keys);

  HeldKeyRepeat repeat_;
};

}  // namespace veltribo
