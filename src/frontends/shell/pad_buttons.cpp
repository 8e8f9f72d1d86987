#include "frontends/shell/pad_buttons.h"

#include "formats/key_names.h"

namespace veltribo {
namespace {

// The stick's four directions, as codes in the repeater above the buttons'.
constexpr int kStickCodes = 100;
struct StickDirection {
  int axis, sign;
  const std::string& key;
};
const StickDirection kStickDirections[] = {
    {0, -1, keys::kLeft}, {0, 1, keys::kRight}, {1, -1, keys::kUp}, {1, 1, keys::kDown}};

}  // namespace

std::optional<std::string> PadKey(PadButton button) {
  switch (button) {
    case PadButton::kDpadUp:
    case PadButton::kEast:
      return keys::kUp;
    case PadButton::kDpadDown:
    case PadButton::kSouth:
      return keys::kDown;
    case PadButton::kDpadLeft:
      return keys::kLeft;
    case PadButton::kDpadRight:
      return keys::kRight;
    case PadButton::kBack:
      return keys::kEsc;
    default:
      return std::nullopt;
  }
}

bool HeldKeyRepeats(const std::string& key) { return key != keys::kEsc; }

bool HeldInputs::Hold(HeldKeyRepeat::Input input, const std::optional<std::string>& key, bool down,
                      Time now, std::vector<std::string>& keys) {
  if (!down) {
    repeat_.Release(input);
    return false;
  }
  // A button without a key is held too, silent, so that a polled pad's
  // button still down is not pressed again.
  const bool repeats = key && HeldKeyRepeats(*key);
  const auto given = repeat_.Press(input, key.value_or(""), now, repeats);
  if (given && key) keys.push_back(*given);
  return given.has_value();
}

bool HeldInputs::Pad(const PadEvent& e, Time now, std::vector<std::string>& keys) {
  switch (e.kind) {
    case PadEvent::Kind::kButton:
      return Hold({e.device, e.code}, PadKey(e.button), e.down, now, keys);
    case PadEvent::Kind::kStick:
      return Stick(e.device, e.axis, e.value, now, keys);
    case PadEvent::Kind::kGone:
      repeat_.ReleaseDevice(e.device);
      return false;
  }
  return false;
}

bool HeldInputs::Touch(int code, const std::optional<std::string>& key, bool down, Time now,
                       std::vector<std::string>& keys) {
  return Hold({kTouchScreen, code}, key, down, now, keys);
}

bool HeldInputs::Stick(int device, int axis, int value, Time now, std::vector<std::string>& keys) {
  bool pushed = false;
  for (int i = 0; i < 4; ++i) {
    const StickDirection& direction = kStickDirections[i];
    if (direction.axis != axis) continue;
    const HeldKeyRepeat::Input input{device, kStickCodes + i};
    const bool was = repeat_.Held(input);
    const bool holds = StickHeld(value, direction.sign, was);
    if (holds != was) pushed |= Hold(input, direction.key, holds, now, keys);
  }
  return pushed;
}

}  // namespace veltribo
