#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltribo {

// A key to queue just before a given pass reads the keyboard.
struct ScriptedKey {
  std::uint64_t pass;
  std::string key;  // as the keyboard queue holds it
  friend bool operator==(const ScriptedKey&, const ScriptedKey&) = default;
};

// The keys of a script in pass order (equal passes keep file order), packed
// to a few bytes each: a script's memory grows with its keys, not its text,
// whatever order they came in.
class KeyTrack {
 public:
  void Add(std::uint64_t pass, std::string_view key);
  // Puts keys added out of pass order in their place; the cursor needs it.
  void Sort();
  std::size_t size() const { return count_; }
  std::size_t bytesUsed() const;
  std::vector<ScriptedKey> ToVector() const;

  // Reads the keys of a sorted track front to back.
  class Cursor;

 private:
  // Keys in pass order, each the step from the pass before as a varint, then
  // the key's one or two bytes (a NUL alone written twice).
  struct Run {
    std::vector<std::uint8_t> bytes;
    std::size_t count = 0;
    std::uint64_t last = 0;
    void Append(std::uint64_t pass, std::string_view key);
  };
  friend class Cursor;
  static Run Merge(const Run& earlier, const Run& later);

  // Runs in file order, each longer than twice the next (as in a binary
  // counter), so that keys in any order cost O(n log n) to sort and at most
  // twice their packed size meanwhile.
  std::vector<Run> runs_;
  std::size_t count_ = 0;
};

class KeyTrack::Cursor {
 public:
  explicit Cursor(const KeyTrack& track);
  // The next key, or nullopt at the end.
  std::optional<ScriptedKey> Peek() const;
  void Next();

 private:
  friend class KeyTrack;
  explicit Cursor(const Run* run) : run_(run) {}
  std::size_t Decode(ScriptedKey* key) const;  // bytes used
  const Run* run_;
  std::size_t at_ = 0;
  std::size_t seen_ = 0;
  std::uint64_t pass_ = 0;
};

}  // namespace veltribo
