#include "frontends/shell/pad_buttons.h"

namespace veltribo {
namespace {

// The stick's four directions, as codes in the repeater above the buttons'.
constexpr int kStickCodes = 100;
struct StickDirection {
  int axis, sign;
  const char* key;
};
constexpr StickDirection kStickDirections[] = {
    {0, -1, "left"}, {0, 1, "right"}, {1, -1, "up"}, {1, 1, "down"}};

}  // namespace

std::optional<std::string_view> PadKeyName(PadButton button) {
  switch (button) {
    case PadButton::kDpadUp:
    case PadButton::kEast:
      return "up";
    case PadButton::kDpadDown:
    case PadButton::kSouth:
      return "down";
    case PadButton::kDpadLeft:
      return "left";
    case PadButton::kDpadRight:
      return "right";
    case PadButton::kBack:
      return "esc";
    default:
      return std::nullopt;
  }
}

bool MoveStick(HeldKeyRepeat& held, int device, int axis, int value, HeldKeyRepeat::Time now,
               std::vector<std::string>& given) {
  bool pushed = false;
  for (int i = 0; i < 4; ++i) {
    const StickDirection& direction = kStickDirections[i];
    if (direction.axis != axis) continue;
    const HeldKeyRepeat::Input input{device, kStickCodes + i};
    const bool was = held.Held(input);
    const bool holds = StickHeld(value, direction.sign, was);
    if (holds && !was) {
      if (auto key = held.Press(input, direction.key, now)) given.push_back(*key);
      pushed = true;
    } else if (!holds && was) {
      held.Release(input);
    }
  }
  return pushed;
}

}  // namespace veltribo
