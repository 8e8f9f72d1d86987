#include "frontends/web/dom_keys.h"

#include <utility>

namespace veltribo {
namespace {

// The browser's codes of the keys without a character, and of the keypad.
constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
    {"ArrowUp", "up"},
    {"ArrowDown", "down"},
    {"ArrowLeft", "left"},
    {"ArrowRight", "right"},
    {"Home", "home"},
    {"End", "end"},
    {"PageUp", "pgup"},
    {"PageDown", "pgdn"},
    {"Insert", "ins"},
    {"Delete", "del"},
    {"Escape", "esc"},
    {"Enter", "enter"},
    {"NumpadEnter", "enter"},
    {"Tab", "tab"},
    {"Backspace", "backspace"},
    // Its text reaches the game; the press itself is the theatre's play and pause.
    {"Space", " "},
    {"Pause", "pause"},
    {"F1", "f1"},
    {"F2", "f2"},
    {"F3", "f3"},
    {"F4", "f4"},
    {"F5", "f5"},
    {"F6", "f6"},
    {"F7", "f7"},
    {"F8", "f8"},
    {"F9", "f9"},
    {"F10", "f10"},
    {"F11", "f11"},
    {"F12", "f12"},
    {"Numpad0", "kp0"},
    {"Numpad1", "kp1"},
    {"Numpad2", "kp2"},
    {"Numpad3", "kp3"},
    {"Numpad4", "kp4"},
    {"Numpad5", "kp5"},
    {"Numpad6", "kp6"},
    {"Numpad7", "kp7"},
    {"Numpad8", "kp8"},
    {"Numpad9", "kp9"},
    {"NumpadDecimal", "kp."},
    {"Minus", "-"},
    {"Equal", "="},
};

// The keys that only change another key, as SDL's keyboard has them.
constexpr std::string_view kModifiers[] = {
    "ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft", "AltRight",  "MetaLeft",
    "MetaRight", "OSLeft",     "OSRight",     "CapsLock",     "NumLock", "ScrollLock"};

// "KeyA".."KeyZ" and "Digit0".."Digit9": the key's character, by where the key
// sits (the PC's scan codes too go by the key, not by its label).
constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

KeyPress PressFromDom(std::string_view code, int modifiers) {
  KeyPress p;
  for (const auto& [dom, name] : kNamed)
    if (code == dom) p.key = name;
  const auto character = [&](std::string_view prefix, char first, char last, int at) {
    if (code.size() == prefix.size() + 1 && code.starts_with(prefix) && code.back() >= first &&
        code.back() <= last)
      p.key = std::string_view(&kCharacters[at + code.back() - first], 1);
  };
  character("Key", 'A', 'Z', 0);
  character("Digit", '0', '9', 26);
  p.shift = modifiers & kDomShift;
  p.ctrl = modifiers & kDomCtrl;
  p.alt = modifiers & kDomAlt;
  p.altGr = modifiers & kDomAltGraph;
  p.numLock = modifiers & kDomTypes;
  for (const auto modifier : kModifiers) p.onlyModifies |= code == modifier;
  return p;
}

PadButton PadButtonFromDom(int index) {
  switch (index) {
    case 0:
      return PadButton::kSouth;
    case 1:
      return PadButton::kEast;
    case 8:
      return PadButton::kBack;
    case 9:
      return PadButton::kStart;
    case 12:
      return PadButton::kDpadUp;
    case 13:
      return PadButton::kDpadDown;
    case 14:
      return PadButton::kDpadLeft;
    case 15:
      return PadButton::kDpadRight;
    default:
      return PadButton::kOther;
  }
}

}  // namespace veltribo
