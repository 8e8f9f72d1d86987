// Every flight kept: a session on a fake clock flies, replays or takes over,
// and the folder of kept flights holds what a player would find there.
#include "frontends/shell/kept_flights.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontends/run/run.h"
#include "frontends/shell/play_session.h"
#include "support/scratch_folder.h"

namespace veltribo {
namespace {

using namespace std::chrono_literals;
using Clock = PlaySession::Clock;
namespace fs = std::filesystem;
const Clock::time_point t0{10s};
constexpr std::uint64_t kSecond = kPassesPerSecond;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The kept flights' names in a folder, oldest first.
std::vector<std::string> KeptIn(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (IsKeptFlightName(entry.path().filename().string()))
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The keys of a record, as "PASS KEY" lines.
std::vector<std::string> KeyLines(const std::string& record) {
  std::vector<std::string> lines;
  std::istringstream in(record);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] >= '0' && line[0] <= '9') lines.push_back(line);
  return lines;
}

class KeptFlights : public ::testing::Test {
 protected:
  KeptFlights() : dir_("kept") {}
  fs::path folder() const { return dir_.path() / "state" / "flights"; }
  Options Flight() const {
    Options options;
    options.dataDir = VELTRIBO_DATA_DIR;
    options.fps = 70;
    options.recordFile = (dir_.path() / "live.keys").string();
    return options;
  }
  void Begin(const Options& options) {
    session_.emplace(PlaySession::Config{.clock = [this] { return clock_ += 1ms; },
                                         .keepIn = folder().string(),
                                         .holdAtEnd = false});
    ASSERT_TRUE(session_->Begin(options));
    session_->Start(at_ = t0);
  }
  // Flies `passes` more passes (or watches them), a key now and then.
  void Fly(std::uint64_t passes, bool keys = true) {
    const std::uint64_t until = s().passShown() + passes;
    int n = 0;
    while (s().passShown() < until && !s().outcome()) {
      s().Tick(at_ += 5ms);
      if (keys && s().state() == FlightState::kFlying && ++n % 40 == 0)
        s().Key({.key = n % 80 == 0 ? "left" : "up"}, false, at_);
    }
  }
  PlaySession& s() { return *session_; }

  testing::ScratchFolder dir_;
  Clock::time_point clock_ = t0, at_ = t0;
  std::optional<PlaySession> session_;
};

// The file is there while the flight goes on, never more than a second
// behind; what a kill leaves replays as a key script; the finished file is
// the flight's record.
TEST_F(KeptFlights, WrittenAsFlownAndAKilledRunLeavesASecondAtMost) {
  Begin(Flight());
  Fly(FlightKeeper::kShortest - 10);
  EXPECT_TRUE(KeptIn(folder()).empty()) << "not before 5 seconds";
  for (int second = 0; second < 4; ++second) {
    Fly(kSecond + 13);
    ASSERT_EQ(KeptIn(folder()).size(), 1u);
    ASSERT_TRUE(s().keeper());
    const std::string left = Read(s().keeper()->path());  // what kill -9 would leave
    const auto keys = KeyLines(left);
    ASSERT_FALSE(keys.empty());
    const std::uint64_t now = s().run().passesDone();
    // Every key older than a second is in it.
    std::uint64_t lastKept = 0;
    for (const auto& line : keys) lastKept = std::stoull(line);
    EXPECT_LE(now - lastKept, kSecond + 40) << "flushed each second";
    // A key script the headless runner plays.
    std::ofstream(dir_.path() / "left.keys") << left;
    Options replay;
    replay.dataDir = VELTRIBO_DATA_DIR;
    replay.keysFile = (dir_.path() / "left.keys").string();
    replay.frames = lastKept;
    veltribo::Run run(replay);
    ASSERT_TRUE(run.Prepare());
    ASSERT_TRUE(run.Start());
    while (run.Step()) {
    }
    EXPECT_EQ(run.passesDone(), lastKept);
  }
  const std::string path = s().keeper()->path();
  s().Stop();
  EXPECT_EQ(Read(path), Read(dir_.path() / "live.keys")) << "the flight's record, Esc and all";
#ifndef _WIN32  // Windows has no mode bits: a folder takes its parent's rights
  EXPECT_EQ(fs::status(folder()).permissions() & fs::perms::all, fs::perms::owner_all);
#endif
}

TEST_F(KeptFlights, WhichFlightsAreKept) {
  std::ofstream(dir_.path() / "flight.keys") << "seed 7\n5 up\n400 left\n700 esc\n";
  const struct {
    const char* what;
    bool replay;
    std::uint64_t passes;  // flown or watched, then the window closed
    bool takeOver;
    int keepFlights;
    bool kept;
  } cases[] = {
      {"a flight of 6 seconds", false, 6 * kSecond, false, 1, true},
      {"a flight shorter than 5 seconds", false, 4 * kSecond, false, 1, false},
      {"keep-flights = 0", false, 6 * kSecond, false, 0, false},
      {"a replay watched to its end", true, 800, false, 1, false},
      {"a replay taken over", true, 3 * kSecond, true, 1, true},
      {"a replay taken over before 5 seconds, flown past them", true, 2 * kSecond, true, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder());
    Options options = Flight();
    if (c.replay) options.keysFile = (dir_.path() / "flight.keys").string();
    options.keepFlights = c.keepFlights;
    Begin(options);
    Fly(c.passes, false);
    if (c.takeOver) {
      ASSERT_TRUE(InReplay(s().state()));
      s().Key({.key = "enter"}, false, at_);
      ASSERT_EQ(s().state(), FlightState::kFlying);
      Fly(4 * kSecond);
    }
    if (!s().outcome()) s().Stop();
    ASSERT_TRUE(s().outcome());
    const auto kept = KeptIn(folder());
    ASSERT_EQ(kept.size(), c.kept ? 1u : 0u);
    if (c.kept) {
      EXPECT_EQ(Read(folder() / kept[0]), Read(dir_.path() / "live.keys"));
      if (c.replay) {
        EXPECT_EQ(KeyLines(Read(folder() / kept[0]))[0], "5 up") << "the replay's keys";
      }
    }
    EXPECT_EQ(fs::exists(folder()), c.kept) << "the folder made only to keep one";
  }
}

// The newest hundred stay; a file --keys or --record names is never removed,
// nor is anything that is not a kept flight's.
TEST_F(KeptFlights, TheNewestHundredAreKeptAndNamedFilesSpared) {
  fs::create_directories(folder());
  std::vector<std::string> old;
  for (int i = 0; i < 110; ++i) {
    old.push_back(KeptFlightName(1'600'000'000 + 60 * i));
    std::ofstream(folder() / old.back()) << "seed 7\n5 up\n50 esc\n";
  }
  old.push_back(KeptFlightName(1'600'000'000, 2));  // a second one in the first's second
  std::ofstream(folder() / old.back()) << "seed 7\n";
  std::ofstream(folder() / "notes.txt") << "mine";
  // A replay of the oldest taken over, recorded over the second oldest.
  Options options = Flight();
  options.keysFile = (folder() / old[0]).string();
  options.recordFile = (folder() / old[1]).string();
  Begin(options);
  Fly(10, false);
  s().Key({.key = "enter"}, false, at_);
  Fly(6 * kSecond);
  const std::string mine = s().keeper()->path();
  s().Stop();
  const auto kept = KeptIn(folder());
  std::vector<std::string> expected(old.end() - 100, old.end() - 1);
  expected.insert(expected.begin(), old.front());
  expected.insert(expected.begin() + 1, old[1]);
  expected.push_back(fs::path(mine).filename().string());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(kept, expected);
  EXPECT_TRUE(fs::exists(folder() / "notes.txt"));
}

// The list shows each with its start, its length and its seed, newest first.
TEST_F(KeptFlights, TheListShowsEachWithItsStartLengthAndSeed) {
  fs::create_directories(folder());
  const std::time_t start = 1'600'000'000;
  std::ofstream(folder() / KeptFlightName(start))
      << "# veltribo key recording\nseed 12\n5 up\n90 esc\n";
  std::ofstream(folder() / KeptFlightName(start, 2)) << "seed 0.5\n700 left\n";
  std::ofstream(folder() / KeptFlightName(start + 3600)) << "no script\n";
  std::ofstream(folder() / KeptFlightName(start - 60)) << "3 up\n";
  std::ofstream(folder() / "notes.txt") << "seed 1\n";
  const auto flights = ListKeptFlights(folder().string());
  ASSERT_EQ(flights.size(), 3u);
  const std::string first = KeptFlightName(start).substr(0, 19);
  EXPECT_EQ(flights[0].path, (folder() / KeptFlightName(start, 2)).string());
  EXPECT_EQ(flights[0].started, first.substr(0, 10) + " " + first.substr(11, 2) + ":" +
                                    first.substr(14, 2) + ":" + first.substr(17, 2));
  EXPECT_EQ(flights[0].passes, 700u);
  EXPECT_EQ(flights[0].seed, 0.5);
  EXPECT_EQ(flights[1].passes, 90u);
  EXPECT_EQ(flights[1].seed, 12.0);
  EXPECT_EQ(flights[2].seed, std::nullopt);
  EXPECT_TRUE(ListKeptFlights((dir_.path() / "none").string()).empty());
}

// F1 in a flight holds the game and offers the card's menu; the list of
// kept flights plays the one chosen in the theatre, the flight under way kept.
TEST_F(KeptFlights, TheCardsMenuListsThemAndPlaysTheOneChosen) {
  fs::create_directories(folder());
  const std::string older = (folder() / KeptFlightName(1'600'000'000)).string();
  std::ofstream(older) << "seed 7\n5 up\n300 left\n400 esc\n";
  Begin(Flight());
  s().Key({.key = "up"}, false, at_);  // the first key takes the card away
  Fly(6 * kSecond, false);
  const auto press = [&](std::string_view key) { return s().Key({.key = key}, false, at_); };
  ASSERT_TRUE(press("f1").redraw);
  EXPECT_EQ(s().state(), FlightState::kPaused) << "the card holds the game";
  const std::uint64_t held = s().run().passesDone();
  s().Tick(at_ += 1s);
  EXPECT_EQ(s().run().passesDone(), held);
  EXPECT_EQ(s().overlay(at_).menu[0], "> KEPT FLIGHTS");
  EXPECT_FALSE(press("down").keyGiven) << "the menu's keys go nowhere else";
  EXPECT_EQ(s().overlay(at_).menu[1], "> OPTIONS");
  press("up");
  press("enter");
  const auto list = s().overlay(at_).menu;
  ASSERT_EQ(list.size(), 4u) << "the flight under way is not kept yet: it is still flown";
  EXPECT_EQ(list[3].substr(0, 2), "  ");
  EXPECT_NE(list[3].find("0:05  SEED 7"), std::string::npos) << list[3];
  press("down");
  press("enter");
  EXPECT_EQ(s().state(), FlightState::kReplaying);
  EXPECT_EQ(s().run().options().keysFile, older);
  EXPECT_TRUE(s().run().options().recordFile.empty()) << "the replay writes no output";
  EXPECT_FALSE(s().outcome());
  ASSERT_EQ(KeptIn(folder()).size(), 2u) << "the flight under way, kept";
  // It holds on its last pass until a key.
  while (s().state() == FlightState::kReplaying) s().Tick(at_ += 5ms);
  EXPECT_EQ(s().state(), FlightState::kReplayPaused);
  EXPECT_FALSE(s().outcome());
  press(" ");
  EXPECT_TRUE(s().outcome());
  EXPECT_EQ(KeptIn(folder()).size(), 2u) << "a replay is not kept again";
}

// Esc and F1 leave the menu, and the flight goes on.
TEST_F(KeptFlights, TheMenuGivesTheFlightBack) {
  for (const char* leave : {"f1", "esc"}) {
    SCOPED_TRACE(leave);
    Begin(Flight());
    s().Key({.key = "f1"}, false, at_);  // the start's card goes
    s().Key({.key = "f1"}, false, at_);
    ASSERT_FALSE(s().overlay(at_).menu.empty());
    s().Key({.key = leave}, false, at_);
    EXPECT_TRUE(s().overlay(at_).menu.empty());
    EXPECT_FALSE(s().overlay(at_).card);
    EXPECT_EQ(s().state(), FlightState::kFlying);
    EXPECT_FALSE(s().outcome()) << "Esc goes to the menu, not the game";
    s().Stop();
  }
}

TEST(KeptFlightNames, AreTheStartAndTellOthersApart) {
  const std::string name = KeptFlightName(1'600'000'000);
  EXPECT_EQ(name.size(), std::string("2020-09-13_12-26-40.keys").size());
  EXPECT_TRUE(IsKeptFlightName(name));
  EXPECT_TRUE(IsKeptFlightName(KeptFlightName(1'600'000'000, 2)));
  for (const char* other : {"notes.txt", "2020-09-13_12-26-40.key", "2020-09-13 12-26-40.keys",
                            "2020-09-13_12-26-40-1.keys", "2020-09-13_12-26-40-x.keys",
                            "x2020-09-13_12-26-40.keys", "2020-09-13_12-26-40.keys.tmp"})
    EXPECT_FALSE(IsKeptFlightName(other)) << other;
}

}  // namespace
}  // namespace veltribo
