#include "frontends/shell/kept_flights.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <tuple>
#include <utility>

#include "formats/key_script.h"
#include "formats/text.h"
#include "frontends/config/data_folder.h"
#include "frontends/config/diagnose.h"
#include "frontends/config/text_file.h"
#include "io/machine.h"
#include "io/path_text.h"

namespace veltribo {
namespace {

constexpr std::size_t kStampSize = 19;  // 2027-01-03_17-08-36
constexpr std::string_view kSuffix = ".keys";

// The number after the stamp (1 for none), or 0 when the name is not a kept flight's.
int NumberOf(const std::string& name) {
  if (name.size() < kStampSize + kSuffix.size() || !name.ends_with(kSuffix)) return 0;
  for (std::size_t i = 0; i < kStampSize; ++i) {
    const char c = name[i];
    const bool digit = c >= '0' && c <= '9';
    const char mark = i == 10 ? '_' : (i == 4 || i == 7 || i == 13 || i == 16) ? '-' : '\0';
    if (mark ? c != mark : !digit) return 0;
  }
  const std::string rest = name.substr(kStampSize, name.size() - kStampSize - kSuffix.size());
  if (rest.empty()) return 1;
  if (rest.size() < 2 || rest.size() > 4 || rest[0] != '-') return 0;
  int number = 0;
  for (const char c : rest.substr(1)) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number >= 2 ? number : 0;
}

// Newest first: by the start, then by the number within its second.
void SortNewestFirst(std::vector<std::pair<std::string, int>>& kept) {
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    return std::tuple(std::string_view(a.first).substr(0, kStampSize), a.second) >
           std::tuple(std::string_view(b.first).substr(0, kStampSize), b.second);
  });
}

bool SameFile(const FileInfo& a, const FileInfo& b) {
  return a.device == b.device && a.inode == b.inode;
}

}  // namespace

std::string KeptFlightsDir() {
  const std::string state = PlayerStateDir();
  return state.empty() ? std::string() : TextOf(PathOf(state) / "flights");
}

std::string KeptFlightName(std::time_t started, int number) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &started);
#else
  localtime_r(&started, &local);
#endif
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  std::string name = stamp;
  if (number > 1) name += "-" + std::to_string(number);
  return name + std::string(kSuffix);
}

bool IsKeptFlightName(const std::string& name) { return NumberOf(name) > 0; }

std::vector<KeptFlight> ListKeptFlights(const std::string& folder) {
  std::vector<KeptFlight> flights;
  auto names = TheMachine().ListFolder(folder);
  if (!names) return flights;
  std::vector<std::pair<std::string, int>> kept;
  for (auto& name : *names)
    if (const int number = NumberOf(name)) kept.emplace_back(std::move(name), number);
  SortNewestFirst(kept);
  for (const auto& [name, number] : kept) {
    const std::string path = TextOf(PathOf(folder) / name);
    const auto text = ReadTextFile(path, kMaxScriptBytes);
    if (!text) continue;
    auto script = ParseKeyScript(*text, name);
    if (!script) continue;
    KeptFlight flight{.path = path, .started = name.substr(0, kStampSize), .seed = script->seed};
    flight.started[10] = ' ';
    flight.started[13] = flight.started[16] = ':';
    for (const auto& key : script->keys.ToVector())
      flight.passes = std::max(flight.passes, key.pass);
    flights.push_back(std::move(flight));
  }
  return flights;
}

FlightKeeper::FlightKeeper(std::string folder, const Options& options, std::time_t started)
    : folder_(std::move(folder)),
      started_(started),
      // A second of passes, as the window paces them.
      flushEvery_(static_cast<std::uint64_t>(options.fps > 0 ? options.fps : kPassesPerSecond)),
      record_(options.frames) {
  for (const std::string* named : {&options.keysFile, &options.recordFile})
    if (!named->empty() && *named != "-") spared_.push_back(*named);
}

FlightKeeper::~FlightKeeper() { Finish(); }

void FlightKeeper::Live() {
  live_ = true;
  if (record_.lastPass() >= kShortest) Open();
}

void FlightKeeper::AfterPass(const PassEnd& end) {
  if (finished_) return;
  // A replay flown again from its start (left or taken over before its
  // furthest pass): its record begins anew.
  if (end.pass == 0 && !file_) pending_.clear();
  pending_ += record_.After(end);
  if (!live_) return;
  if (!file_) {
    if (end.pass >= kShortest) Open();
    return;
  }
  if (end.pass - lastFlush_ >= flushEvery_) {
    file_->Write(std::exchange(pending_, {}));
    file_->Flush();
    lastFlush_ = end.pass;
    if (file_->failed()) Fail(file_->status().message());
  }
}

void FlightKeeper::Open() {
  if (file_ || failed_ || folder_.empty()) return;
  if (Status made = MakeFolders(folder_, 0700); !made)
    return Fail("cannot make " + ShownPath(folder_) + ": " + made.message());
  for (int number = 1; number <= 99 && !file_; ++number) {
    const std::string path = TextOf(PathOf(folder_) / KeptFlightName(started_, number));
    auto opened = OutputFile::OpenNew(path);
    if (opened) {
      file_.emplace(std::move(*opened));
      path_ = path;
    } else if (opened.error().errnum != EEXIST) {
      return Fail(opened.message());
    }
  }
  if (!file_) return Fail("cannot name a file in " + ShownPath(folder_));
  file_->Write(std::exchange(pending_, {}));
  file_->Flush();
  lastFlush_ = record_.lastPass();
  Prune();
}

void FlightKeeper::Prune() {
  auto names = TheMachine().ListFolder(folder_);
  if (!names) return;
  std::vector<std::pair<std::string, int>> kept;
  for (auto& name : *names)
    if (const int number = NumberOf(name)) kept.emplace_back(std::move(name), number);
  if (kept.size() <= static_cast<std::size_t>(kKept)) return;
  SortNewestFirst(kept);
  std::vector<FileInfo> spared;
  for (const auto& named : spared_)
    if (auto info = TheMachine().Stat(named)) spared.push_back(*info);
  auto folder = TheMachine().OpenFolder(folder_);
  if (!folder) return;
  for (std::size_t i = kKept; i < kept.size(); ++i) {
    const std::string path = TextOf(PathOf(folder_) / kept[i].first);
    if (path == path_) continue;
    auto info = TheMachine().Stat(path);
    if (!info || std::any_of(spared.begin(), spared.end(),
                             [&](const FileInfo& s) { return SameFile(s, *info); }))
      continue;
    static_cast<void>(TheMachine().RemoveIn(*folder, kept[i].first));
  }
  static_cast<void>(TheMachine().Close(*folder));
}

void FlightKeeper::Finish() {
  if (finished_) return;
  finished_ = true;
  if (!file_) return;  // shorter than kShortest, a replay, or no folder
  file_->Write(pending_ + record_.End());
  if (Status done = file_->Commit(); !done) Fail(done.message());
  file_.reset();
}

void FlightKeeper::Fail(const std::string& why) {
  if (std::exchange(failed_, true)) return;
  Diagnose(why + "; the flight is not kept");
  file_.reset();
}

}  // namespace veltribo
