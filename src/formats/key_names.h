#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veltribo {

// A key as the PC's keyboard queue holds it: one character, or for keys
// without one the character 0 followed by the keyboard's scan code.
struct PcKey {
  std::string_view name;  // as key scripts and recordings spell it
  std::string_view code;  // 1 or 2 characters
};

// Every key with a name: the few characters that have one and every
// two-character key the PC's keyboard sends (F1..F12, the cursor block, and
// their Shift, Ctrl and Alt forms). One name per key; the first row of a key
// is the name it is written with.
std::span<const PcKey> PcKeys();

// The key a name stands for: a name from the table, a printable character
// standing for itself (but '#', which starts a comment), 0xNN for any one
// character or 0x00NN for 0 + scan code NN.
std::optional<std::string> KeyFromName(std::string_view name);

// The name a key is written with: the table's name, the character itself if
// printable (but '#', which starts a comment), else 0xNN or 0x00NN.
std::string KeyName(std::string_view key);

// The keys the game tells apart, as the keyboard queue delivers them.
namespace keys {
inline const std::string kUp = *KeyFromName("up");
inline const std::string kDown = *KeyFromName("down");
inline const std::string kLeft = *KeyFromName("left");
inline const std::string kRight = *KeyFromName("right");
inline const std::string kEsc = *KeyFromName("esc");
}  // namespace keys

}  // namespace veltribo
