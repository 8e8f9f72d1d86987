#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace veltribo {

// A key to queue just before a given pass reads the keyboard.
struct ScriptedKey {
  std::uint64_t pass;  // the first pass is 1
  std::string key;     // as the keyboard queue holds it (1 or 2 characters)
  friend bool operator==(const ScriptedKey&, const ScriptedKey&) = default;
};

struct KeyScript {
  std::optional<double> seed;
  std::vector<ScriptedKey> keys;  // in pass order; equal passes keep file order
};

struct KeyScriptError {
  std::string message;  // "FILE:LINE: what is wrong"
};

std::variant<KeyScript, KeyScriptError> ParseKeyScript(std::string_view text,
                                                       const std::string& fileName);

// The key a script's name stands for, as the keyboard queue holds it.
std::optional<std::string> KeyFromName(std::string_view name);

// The script's name for a key ("up", "a", "0x1B"...).
std::string KeyName(std::string_view key);

// Hands out the keys of each pass in turn.
class KeyScriptPlayer {
 public:
  explicit KeyScriptPlayer(std::vector<ScriptedKey> keys) : keys_(std::move(keys)) {}
  // Calls `queue` for every key of `pass`, in order.
  template <typename F>
  void KeysFor(std::uint64_t pass, F&& queue) {
    while (next_ < keys_.size() && keys_[next_].pass < pass) ++next_;
    while (next_ < keys_.size() && keys_[next_].pass == pass) queue(keys_[next_++].key);
  }

 private:
  std::vector<ScriptedKey> keys_;
  std::size_t next_ = 0;
};

}  // namespace veltribo
