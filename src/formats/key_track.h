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
  bool sorted() const { return runs_.size() <= 1; }
  std::size_t size() const { return count_; }
  std::size_t bytesUsed() const;
  std::vector<ScriptedKey> ToVector() const;

  // Reads the keys of a sorted track front to back.
  class Cursor;

 private:
  // Keys in pass order, each the step from the pass before as a varint, then
  // the key's one or two bytes; NUL NUL is followed by 0 for a NUL alone and
  // by 1 for NUL and scan code 0.
  struct Run {
    std::vector<std::uint8_t> bytes;
    std::size_t count = 0;
    std::uint64_t last = 0;
    void Append(std::uint64_t pass, std::string_view key);
  };
  // A run read key by key: the pass, and where the key's bytes are as stored.
  struct Reader {
    const Run* run = nullptr;
    std::size_t left = 0;
    std::size_t at = 0;
    std::uint64_t pass = 0;
    std::size_t keyAt = 0, keyEnd = 0;
    bool Next();  // false at the end of the run
  };
  friend class Cursor;
  static Run Merge(const Run& earlier, const Run& later);
  void MergeLastTwo();

  // Runs in file order, each longer than twice the next (as in a binary
  // counter), so that keys in any order cost O(n log n) to sort and at most
  // twice their packed size meanwhile.
  std::vector<Run> runs_;
  std::size_t count_ = 0;
};

class KeyTrack::Cursor {
 public:
  // Throws std::logic_error for a track that is not sorted: read as it is, it
  // would give the keys of its first run only.
  explicit Cursor(const KeyTrack& track);
  // The next key, or nullopt at the end.
  std::optional<ScriptedKey> Peek() const;
  void Next();

 private:
  Reader reader_;
  bool has_ = false;
};

}  // namespace veltribo
