#include "formats/key_track.h"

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
  last = pass;
  ++count;
}

namespace {

// A run read key by key for merging: the pass and the key's bytes as they are
// stored, with no string made.
struct RunReader {
  const std::vector<std::uint8_t>& bytes;
  std::size_t left;
  std::size_t at = 0;
  std::uint64_t pass = 0;
  std::size_t keyAt = 0, keyEnd = 0;

  bool Next() {
    if (left == 0) return false;
    --left;
    std::uint64_t step = 0;
    for (int shift = 0;; shift += 7) {
      const std::uint8_t c = bytes[at++];
      step |= std::uint64_t{c & 0x7Fu} << shift;
      if ((c & 0x80) == 0) break;
    }
    pass += step;
    keyAt = at;
    at += bytes[at] == 0 ? 2 : 1;
    keyEnd = at;
    return true;
  }
};

}  // namespace

KeyTrack::Run KeyTrack::Merge(const Run& earlier, const Run& later) {
  Run merged;
  merged.bytes.reserve(earlier.bytes.size() + later.bytes.size());
  RunReader a{earlier.bytes, earlier.count}, b{later.bytes, later.count};
  bool hasA = a.Next(), hasB = b.Next();
  auto take = [&](RunReader& r, bool& has) {
    // The key's bytes go over as they are; only the step is written anew.
    PutStep(merged.bytes, r.pass - merged.last);
    merged.bytes.insert(merged.bytes.end(), r.bytes.begin() + static_cast<std::ptrdiff_t>(r.keyAt),
                        r.bytes.begin() + static_cast<std::ptrdiff_t>(r.keyEnd));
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

void KeyTrack::Add(std::uint64_t pass, std::string_view key) {
  if (runs_.empty() || pass < runs_.back().last) {
    // The run before is complete: fold runs of like size together.
    while (runs_.size() >= 2 && runs_[runs_.size() - 2].count <= 2 * runs_.back().count) {
      Run merged = Merge(runs_[runs_.size() - 2], runs_.back());
      runs_.pop_back();
      runs_.back() = std::move(merged);
    }
    runs_.emplace_back();
  }
  runs_.back().Append(pass, key);
  ++count_;
}

void KeyTrack::Sort() {
  while (runs_.size() >= 2) {
    Run merged = Merge(runs_[runs_.size() - 2], runs_.back());
    runs_.pop_back();
    runs_.back() = std::move(merged);
  }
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

KeyTrack::Cursor::Cursor(const KeyTrack& track)
    : run_(track.runs_.empty() ? nullptr : &track.runs_.front()) {}

std::size_t KeyTrack::Cursor::Decode(ScriptedKey* key) const {
  const auto& b = run_->bytes;
  std::size_t i = at_;
  std::uint64_t step = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t c = b[i++];
    step |= std::uint64_t{c & 0x7Fu} << shift;
    if ((c & 0x80) == 0) break;
  }
  std::string k(1, static_cast<char>(b[i++]));
  if (k[0] == '\0') {
    const char second = static_cast<char>(b[i++]);
    if (second != '\0') k += second;
  }
  if (key != nullptr) *key = {pass_ + step, std::move(k)};
  return i - at_;
}

std::optional<ScriptedKey> KeyTrack::Cursor::Peek() const {
  if (run_ == nullptr || seen_ >= run_->count) return std::nullopt;
  ScriptedKey k;
  Decode(&k);
  return k;
}

void KeyTrack::Cursor::Next() {
  if (run_ == nullptr || seen_ >= run_->count) return;
  ScriptedKey k;
  at_ += Decode(&k);
  pass_ = k.pass;
  ++seen_;
}

}  // namespace veltribo
