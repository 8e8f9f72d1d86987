#include "frontends/shell/key_press.h"

#include <utility>

#include "formats/key_names.h"

namespace veltribo {
namespace {

// The table's name of a key that has no character of its own. The keypad
// counts only without NumLock; with it, its digits arrive as text.
std::optional<std::string_view> BaseName(const KeyPress& p) {
  static constexpr std::string_view kBase[] = {
      "up",  "down",  "left", "right",     "home", "end", "pgup", "pgdn", "ins", "del",
      "esc", "enter", "tab",  "backspace", "f2",   "f3",  "f4",   "f5",   "f6",  "f7"};
  for (const auto name : kBase)
    if (p.key == name) return name;
  if (p.numLock) return std::nullopt;
  // The keypad's 5 without NumLock gives nothing.
  static constexpr std::pair<std::string_view, std::string_view> kKeypad[] = {
      {"kp8", "up"},  {"kp2", "down"}, {"kp4", "left"}, {"kp6", "right"}, {"kp7", "home"},
      {"kp1", "end"}, {"kp9", "pgup"}, {"kp3", "pgdn"}, {"kp0", "ins"},   {"kp.", "del"}};
  for (const auto& [pad, name] : kKeypad)
    if (p.key == pad) return name;
  return std::nullopt;
}

}  // namespace

WindowKey WindowKeyFor(const KeyPress& p) {
  const std::string_view k = p.key;
  if (k == "f1") return WindowKey::kHelp;
  if (k == "f8" || k == "f9" || k == "f10") return WindowKey::kSound;
  if (k == "f11") return WindowKey::kFullscreen;
  if (k == "f12") return WindowKey::kScreenshot;
  if (k == "pause") return WindowKey::kPause;
  if (k == "enter" && (p.alt || p.altGr)) return WindowKey::kFullscreen;
  return WindowKey::kNone;
}

std::optional<std::string> GameKeyFor(const KeyPress& p) {
  if (WindowKeyFor(p) != WindowKey::kNone) return std::nullopt;
  if (const auto base = BaseName(p)) {
    const std::string name(*base);
    // The keyboard BIOS has a code for some of the combinations only; Shift
    // on a key of the cursor block changes nothing.
    if (p.alt || p.altGr) return KeyFromName("alt-" + name);
    if (p.ctrl) {
      if (name == "enter") return KeyFromName("0x0A");
      if (name == "backspace") return KeyFromName("0x7F");
      return KeyFromName("ctrl-" + name);
    }
    if (p.shift) {
      if (auto key = KeyFromName("shift-" + name)) return key;
    }
    return KeyFromName(name);
  }
  if (p.key.size() != 1) return std::nullopt;
  // Ctrl or Alt with a character key: its control code, or 0 and the scan
  // code. Only the left Alt: the right one is AltGr on many layouts, which
  // types characters (AltGr+Q is @ on a German keyboard).
  const char c = p.key[0];
  const bool letter = c >= 'a' && c <= 'z';
  const bool digit = c >= '0' && c <= '9';
  if (p.alt) {
    if (letter || digit) return KeyFromName("alt-" + std::string(1, c));
    if (c == '-') return KeyFromName("alt-minus");
    if (c == '=') return KeyFromName("alt-equals");
    return std::nullopt;
  }
  if (p.ctrl && letter) return std::string(1, static_cast<char>(c - 'a' + 1));
  if (p.ctrl && c == '2') return KeyFromName("ctrl-2");
  return std::nullopt;
}

}  // namespace veltribo
