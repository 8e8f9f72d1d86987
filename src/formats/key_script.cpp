#include "formats/key_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "formats/key_names.h"
#include "formats/text.h"

namespace veltribo {

std::optional<double> ParseSeed(std::string_view text) {
  double seed = 0;
  // Decimal only (no hex, no leading '+'); a recording writes it with %.17g.
  // Below 2^53 in size, where every whole number is exact and a number
  // beyond cannot round onto the limit unseen.
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (text.empty() || ec != std::errc() || p != text.data() + text.size() || !std::isfinite(seed) ||
      std::fabs(seed) >= 9007199254740992.0)
    return std::nullopt;
  return seed;
}

Error KeyScriptReader::Fail(const std::string& what) const {
  return Error{ShownPath(fileName_) + ":" + std::to_string(lineNo_) + ": " + what};
}

Status KeyScriptReader::Feed(std::string_view text) {
  total_ += text.size();
  if (total_ > kMaxScriptBytes)
    return Error{ShownPath(fileName_) + ": longer than " + std::to_string(kMaxScriptBytes >> 20) +
                 " MiB, too long for a key script"};
  if (!begun_) {
    const std::size_t take = std::min(text.size(), std::size_t{3} - head_.size());
    head_.append(text.substr(0, take));
    text.remove_prefix(take);
    if (head_.size() < 3) return {};
    VELTRIBO_TRY(Begin());
  }
  return Lines(text);
}

// Editors on Windows start a UTF-8 file with its byte-order mark; one saved
// as "Unicode" is UTF-16, whose every other byte is 0.
Status KeyScriptReader::Begin() {
  begun_ = true;
  const std::string_view head = head_;
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF"))
    return Error{ShownPath(fileName_) + ": the file is UTF-16 text; save it as UTF-8"};
  return Lines(head.starts_with("\xEF\xBB\xBF") ? head.substr(3) : head);
}

Status KeyScriptReader::Lines(std::string_view text) {
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string_view piece = text.substr(0, nl);
    if (partial_.size() + piece.size() > kMaxScriptLine) {
      ++lineNo_;
      return Fail("line longer than " + std::to_string(kMaxScriptLine) + " bytes");
    }
    if (nl == std::string_view::npos) {
      partial_.append(piece);
      return {};
    }
    text.remove_prefix(nl + 1);
    Status done;
    if (partial_.empty()) {
      done = Line(piece);
    } else {
      partial_.append(piece);
      done = Line(partial_);
      partial_.clear();
    }
    if (!done) return done;
  }
  return {};
}

Result<KeyScript> KeyScriptReader::Finish() {
  if (!begun_) VELTRIBO_TRY(Begin());
  if (!partial_.empty() && !recording_) {
    std::string last = std::move(partial_);
    partial_.clear();
    VELTRIBO_TRY(Line(last));
  }
  script_.keys.Sort();
  return std::move(script_);
}

Status KeyScriptReader::Line(std::string_view line) {
  ++lineNo_;
  if (lineNo_ == 1 && line == kRecordingHeader) recording_ = true;
  // A '#' starts a comment, except as the key itself ("12 #").
  std::string_view body = TrimBlanks(line);
  if (body.empty() || body.front() == '#') return {};
  const std::size_t sp = body.find_first_of(" \t");
  const std::string_view head = body.substr(0, sp);
  std::string_view rest =
      sp == std::string_view::npos ? std::string_view{} : TrimBlanks(body.substr(sp));
  if (rest.size() > 1) {
    if (auto hash = rest.find('#'); hash != std::string_view::npos && hash > 0)
      rest = TrimBlanks(rest.substr(0, hash));
  }
  if (rest.empty()) return Fail("expected 'seed N' or 'PASS KEY', got '" + ShownText(body) + "'");
  if (rest.find_first_of(" \t") != std::string_view::npos)
    return Fail("one key per line, got '" + ShownText(rest) + "'");

  if (head == "seed") {
    const auto seed = ParseSeed(rest);
    if (!seed)
      return Fail("seed must be " + std::string(kSeedRule) + ", not '" + ShownText(rest) + "'");
    script_.seed = *seed;
    return {};
  }
  std::uint64_t pass = 0;
  auto [p, ec] = std::from_chars(head.data(), head.data() + head.size(), pass);
  if (ec != std::errc() || p != head.data() + head.size())
    return Fail("pass number expected, not '" + ShownText(head) + "'");
  if (pass == 0) return Fail("passes are numbered from 1");
  auto key = KeyFromName(rest);
  if (!key) return Fail("unknown key '" + ShownText(rest) + "'");
  script_.keys.Add(pass, *key);
  return {};
}

Result<KeyScript> ParseKeyScript(std::string_view text, const std::string& fileName) {
  KeyScriptReader reader(fileName);
  VELTRIBO_TRY(reader.Feed(text));
  return reader.Finish();
}

}  // namespace veltribo
