#include "formats/key_track.h"

#include <stdexcept>

namespace veltribo {

namespace {

// The step from one key's pass to the next, seven bits a byte, low bits first.
void PutStep(std::vector<std::uint8_t>& bytes, std::uint64_t step) {
  for (; step >= 0x80; step >>= 7) bytes.push_back(static_cast<std::uint8_t>(step | 0x80));
  bytes.push_back(static_cast<std::uint8_t>(step));
}

}  // namespace

void KeyTrack::Run::Append(std::uint64_t pass, std::string_view key) {
  PutStep(bytes, pass - last);
  if (key[0] == '\0') bytes.push_back(0);
  bytes.push_back(static_cast<std::uint8_t>(key.size() > 1 ? key[1] : key[0]));
  // NUL NUL says which of the two keys it is: a NUL alone, or NUL and scan code 0.
  if (key[0] == '\0' && bytes.back() == 0) bytes.push_back(key.size() > 1 ? 1 : 0);
  last = pass;
  ++count;
}

bool KeyTrack::Reader::Next() {
  if (left == 0) return false;
  --left;
  const auto& bytes = run->bytes;
  std::uint64_t step = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t c = bytes[at++];
    step |= std::uint64_t{c & 0x7Fu} << shift;
    if ((c & 0x80) == 0) break;
  }
  pass += step;
  keyAt = at;
  at += bytes[at] != 0 ? 1 : bytes[at + 1] != 0 ? 2 : 3;
  keyEnd = at;
  return true;
}

KeyTrack::Run KeyTrack::Merge(const Run& earlier, const Run& later) {
  Run merged;
  merged.bytes.reserve(earlier.bytes.size() + later.bytes.size());
  Reader a{&earlier, earlier.count}, b{&later, later.count};
  bool hasA = a.Next(), hasB = b.Next();
  auto take = [&](Reader& r, bool& has) {
    // The key's bytes go over as they are; only the step is written anew.
    PutStep(merged.bytes, r.pass - merged.last);
    const auto from = r.run->bytes.begin();
    merged.bytes.insert(merged.bytes.end(), from + static_cast<std::ptrdiff_t>(r.keyAt),
                        from + static_cast<std::ptrdiff_t>(r.keyEnd));
    merged.last = r.pass;
    ++merged.count;
    has = r.Next();
  };
  while (hasA || hasB) {
    // On equal passes the earlier run's key first: file order holds.
    if (hasA && (!hasB || a.pass <= b.pass))
      take(a, hasA);
    else
      take(b, hasB);
  }
  return merged;
}

void KeyTrack::MergeLastTwo() {
  Run merged = Merge(runs_[runs_.size() - 2], runs_.back());
  runs_.pop_back();
  runs_.back() = std::move(merged);
}

void KeyTrack::Add(std::uint64_t pass, std::string_view key) {
  if (runs_.empty() || pass < runs_.back().last) {
    // The run before is complete: fold runs of like size together.
    while (runs_.size() >= 2 && runs_[runs_.size() - 2].count <= 2 * runs_.back().count)
      MergeLastTwo();
    runs_.emplace_back();
  }
  runs_.back().Append(pass, key);
  ++count_;
}

void KeyTrack::Sort() {
  while (runs_.size() >= 2) MergeLastTwo();
}

std::size_t KeyTrack::bytesUsed() const {
  std::size_t n = 0;
  for (const Run& run : runs_) n += run.bytes.size();
  return n;
}

std::vector<ScriptedKey> KeyTrack::ToVector() const {
  KeyTrack sorted = *this;
  sorted.Sort();
  std::vector<ScriptedKey> out;
  out.reserve(count_);
  for (Cursor c(sorted); auto k = c.Peek(); c.Next()) out.push_back(std::move(*k));
  return out;
}

KeyTrack::Cursor::Cursor(const KeyTrack& track) {
  if (!track.sorted()) throw std::logic_error("a key track read before it was sorted");
  if (track.runs_.empty()) return;
  reader_ = {&track.runs_.front(), track.runs_.front().count};
  has_ = reader_.Next();
}

std::optional<ScriptedKey> KeyTrack::Cursor::Peek() const {
  if (!has_) return std::nullopt;
  const auto& b = reader_.run->bytes;
  std::string key(1, static_cast<char>(b[reader_.keyAt]));
  if (key[0] == '\0' && (b[reader_.keyAt + 1] != 0 || b[reader_.keyAt + 2] != 0))
    key += static_cast<char>(b[reader_.keyAt + 1]);
  return ScriptedKey{reader_.pass, std::move(key)};
}

void KeyTrack::Cursor::Next() {
  if (has_) has_ = reader_.Next();
}

}  // namespace veltribo
