#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/key_names.h"
#include "formats/key_track.h"
#include "platform/result.h"

namespace veltribo {

struct KeyScript {
  std::optional<double> seed;
  KeyTrack keys;
};

// The seed as scripts and the command line give it: a decimal number with an
// optional sign, fraction and exponent (a recording writes the clock's
// hundredths), smaller than 2^53 in size.
std::optional<double> ParseSeed(std::string_view text);
inline constexpr const char* kSeedRule = "a number between -2^53 and 2^53";

// The first line of a recording (--record). A recording ends every line it
// writes, so a last line without its line feed was cut short (the program
// killed as it wrote): it is dropped rather than refused or misread ("120 p"
// for "120 pgdn"). A script of another's hand may end without one.
inline constexpr std::string_view kRecordingHeader = "# veltribo key recording";

// Limits on a script's text, so that a huge or endless input is refused
// instead of filling memory.
inline constexpr std::size_t kMaxScriptLine = 4096;
inline constexpr std::uint64_t kMaxScriptBytes = 64ull << 20;

// Parses a script given piece by piece, as it is read. Errors are
// "FILE:LINE: what is wrong". The text is ASCII or UTF-8; a UTF-8 byte-order
// mark at its start is skipped, and a UTF-16 one refused as such.
class KeyScriptReader {
 public:
  explicit KeyScriptReader(std::string fileName) : fileName_(std::move(fileName)) {}
  Status Feed(std::string_view text);
  Result<KeyScript> Finish();

 private:
  Status Lines(std::string_view text);
  Status Line(std::string_view line);
  Status Begin();
  Error Fail(const std::string& what) const;
  std::string fileName_;
  std::string head_;     // the first bytes, until they tell whether a byte-order mark leads
  bool begun_ = false;   // past them
  std::string partial_;  // a line not yet ended
  std::uint64_t total_ = 0;
  std::size_t lineNo_ = 0;
  bool recording_ = false;  // the first line is kRecordingHeader
  KeyScript script_;
};

Result<KeyScript> ParseKeyScript(std::string_view text, const std::string& fileName);

// Hands out the keys of each pass in turn; a track given unsorted is sorted.
class KeyScriptPlayer {
 public:
  explicit KeyScriptPlayer(KeyTrack keys) : keys_(Sorted(std::move(keys))), cursor_(keys_) {}
  KeyScriptPlayer(const KeyScriptPlayer&) = delete;
  KeyScriptPlayer& operator=(const KeyScriptPlayer&) = delete;
  // Calls `queue` for every key of `pass`, in order.
  template <typename F>
  void KeysFor(std::uint64_t pass, F&& queue) {
    for (auto k = cursor_.Peek(); k && k->pass <= pass; cursor_.Next(), k = cursor_.Peek())
      if (k->pass == pass) queue(k->key);
  }
  const KeyTrack& keys() const { return keys_; }

 private:
  static KeyTrack Sorted(KeyTrack keys) {
    keys.Sort();
    return keys;
  }
  KeyTrack keys_;
  KeyTrack::Cursor cursor_;
};

}  // namespace veltribo
