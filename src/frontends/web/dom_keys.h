#pragma once

#include <string_view>

#include "frontends/shell/key_press.h"
#include "frontends/shell/pad_buttons.h"

namespace veltribo {

// What the page passes with a key's KeyboardEvent.code, as bits.
enum DomModifier {
  kDomShift = 1,
  kDomCtrl = 2,
  kDomAlt = 4,
  kDomAltGraph = 8,
  // The browser types a character for the key (its `key` is one): on the
  // keypad, NumLock is on.
  kDomTypes = 16,
};

// A key press as the browser names its physical key, in the window's terms,
// so that the page gives the game what the window gives for the same key.
KeyPress PressFromDom(std::string_view code, int modifiers);

// The browser's standard gamepad has this many buttons.
inline constexpr int kDomPadButtons = 17;
// A button of the browser's standard gamepad, by its index there.
PadButton PadButtonFromDom(int index);

}  // namespace veltribo
