// The theatre of a replay on a fake clock: what a player's keys do to a key
// script that plays, the pass a seek reaches against the same pass played
// through, and the outputs of a replay watched, taken over or left.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontends/run/run.h"
#include "frontends/shell/play_session.h"
#include "frontends/trace/trace.h"
#include "support/scratch_folder.h"

namespace veltribo {
namespace {

using namespace std::chrono_literals;
using Clock = PlaySession::Clock;
const Clock::time_point t0{10s};

// Turns and shots over 1500 passes, past two kept states, then Esc.
constexpr std::uint64_t kEscPass = 1500, kLast = kEscPass - 1;
std::string Script() {
  std::string text = "seed 7\n5 up\n";
  for (int pass = 20; pass < 1500; pass += 37)
    text += std::to_string(pass) + (pass % 3 == 0   ? " down\n"
                                    : pass % 3 == 1 ? " left\n"
                                                    : " right\n");
  return text + "1500 esc\n";
}

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a pass shows: its trace line and its screen.
struct Shown {
  std::string trace;
  std::vector<std::uint8_t> screen;
  bool operator==(const Shown&) const = default;
};
Shown ShownOf(std::uint64_t pass, const GameState& state, const Screen& screen) {
  Shown shown;
  AppendTraceLine(shown.trace, pass, state);
  shown.screen.assign(screen.pixels.begin(), screen.pixels.end());
  return shown;
}

class Theatre : public ::testing::Test {
 protected:
  Theatre() : dir_("theatre") { std::ofstream(dir_.path() / "flight.keys") << Script(); }
  Options Replay() const {
    Options options;
    options.dataDir = VELTRIBO_DATA_DIR;
    options.fps = 70;
    options.keysFile = (dir_.path() / "flight.keys").string();
    return options;
  }
  // The script flown through as the headless runner flies it: each pass shown.
  const std::vector<Shown>& PlayedThrough() {
    if (!played_.empty()) return played_;
    veltribo::Run run(Replay());
    EXPECT_TRUE(run.Prepare());
    EXPECT_TRUE(run.Start());
    played_.push_back(ShownOf(0, run.state(), run.screen()));
    while (run.Step()) played_.push_back(ShownOf(run.passesDone(), run.state(), run.screen()));
    return played_;
  }
  void Begin(Options options, PlaySession::Config config = {}) {
    config.clock = [this] { return clock_ += 1ms; };
    session_.emplace(std::move(config));
    ASSERT_TRUE(session_->Begin(options));
    session_->Start(t0);
    ASSERT_EQ(session_->state(), FlightState::kReplaying);
  }
  // Every state kept, at t0: no pass is due yet.
  void Build() {
    while (!s().theatre()->built()) s().Tick(t0);
  }
  SessionAnswer Press(std::string_view key, Clock::time_point at = t0) {
    return s().Key({.key = key}, false, at);
  }
  PlaySession& s() { return *session_; }
  Shown Now() { return ShownOf(s().passShown(), s().shownState(), s().screen()); }

  testing::ScratchFolder dir_;
  Clock::time_point clock_ = t0;
  std::optional<PlaySession> session_;
  std::vector<Shown> played_;
};

TEST_F(Theatre, TheGamesKeysDoNotReachTheGameAndThePictureSaysReplay) {
  Begin(Replay());
  for (const char* key : {"a", "f2", "tab", "x"}) {
    const SessionAnswer answer = Press(key);
    EXPECT_FALSE(answer.keyGiven) << key;
    EXPECT_TRUE(answer.taken) << key << ": nor the browser's";
  }
  EXPECT_FALSE(s().Text("abc", t0).keyGiven);
  EXPECT_EQ(s().run().keyboard().size(), 0u);
  EXPECT_EQ(s().overlay(t0).replay, "REPLAY");
  // The pad's A and the touch screen's Pause pause and play on.
  EXPECT_FALSE(s().Pad({.device = 1, .button = PadButton::kSouth, .down = true}, t0).keyGiven);
  EXPECT_EQ(s().overlay(t0).replay, "REPLAY PAUSED");
  s().Touch(0, std::nullopt, true, t0);
  EXPECT_EQ(s().overlay(t0).replay, "REPLAY");
  EXPECT_TRUE(s().Key({.key = "f9"}, false, t0).volume) << "the window's own keys act";
  Press("up"), Press("up");
  EXPECT_EQ(s().overlay(t0).replay, "REPLAY 4X");
  for (int i = 0; i < 5; ++i) Press("down");
  Press(" ");
  EXPECT_EQ(s().overlay(t0).replay, "REPLAY 1/4X PAUSED");
}

// A seek anywhere shows the very pass played through: its state and its screen.
TEST_F(Theatre, APassReachedBySeekingIsThePassReachedByPlaying) {
  const std::uint64_t five = 5 * 70;
  const struct {
    const char* what;
    std::vector<const char*> keys;  // at t0, every state kept
    std::uint64_t pass;
  } cases[] = {
      {"forward across a kept state", {"right", "right"}, 2 * five},
      {"back across it", {"right", "right", "left"}, five},
      {"to the end", {"end"}, kLast},
      {"not past the end", {"end", "right"}, kLast},
      {"back from the end", {"end", "left"}, kLast - five},
      {"to the start", {"right", "home"}, 0},
      {"not before the start", {"right", "left", "left"}, 0},
      {"paused: a pass at a time", {"right", " ", "right", "right", "left"}, five + 1},
      {"paused, back over a kept state",
       {"right", "right", " ", "end", "home", "right", "left", "left"},
       0},
      {"paused at the end", {"end", " ", "left", "right", "right"}, kLast},
  };
  const auto& played = PlayedThrough();
  ASSERT_EQ(played.size(), kEscPass);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Begin(Replay());
    Build();
    for (const char* key : c.keys) Press(key);
    EXPECT_EQ(s().passShown(), c.pass);
    EXPECT_TRUE(Now() == played[c.pass]);
    // Played on from there, at 2x, the passes are those played through too.
    if (c.pass == kLast) continue;
    if (s().state() == FlightState::kReplayPaused) Press(" ");
    Press("up");
    for (auto t = 0ms; t < 1s; t += 10ms) s().Tick(t0 + t);
    ASSERT_GT(s().passShown(), c.pass);
    EXPECT_TRUE(Now() == played[s().passShown()]) << "at pass " << s().passShown();
  }
}

TEST_F(Theatre, EndOnAReplayJustOpenedFollowsTheKeptStates) {
  Begin(Replay());
  Press("end");
  EXPECT_FALSE(s().theatre()->built());
  for (int i = 0; i < 100 && !s().theatre()->built(); ++i) s().Tick(t0);
  s().Tick(t0);
  EXPECT_EQ(s().passShown(), kLast);
  EXPECT_TRUE(Now() == PlayedThrough()[kLast]);
}

// The page holds on the last pass; a window with --keys ends with its script.
TEST_F(Theatre, TheEndOfAReplay) {
  for (const bool hold : {true, false}) {
    SCOPED_TRACE(hold ? "held" : "ended");
    Begin(Replay(), {.holdAtEnd = hold});
    Build();
    Press("end");
    Press("left");
    for (auto t = 0ms; t < 10s; t += 10ms) s().Tick(t0 + t);
    if (hold) {
      EXPECT_EQ(s().state(), FlightState::kReplayPaused);
      EXPECT_EQ(s().passShown(), kLast);
      EXPECT_TRUE(Press(" ", t0 + 10s).ended) << "a key plays on to its end";
    } else {
      EXPECT_EQ(s().state(), FlightState::kIdle);
    }
    ASSERT_TRUE(s().outcome());
    EXPECT_EQ(s().outcome()->status, 0);
    EXPECT_EQ(s().run().passesDone(), kLast);
  }
}

// The outputs hold the flight as finally flown, each pass once: watched with
// any keys, seeking and at any speed, the replay writes the trace the
// headless runner writes; taken over, its record replays to its trace.
TEST_F(Theatre, TheOutputsHoldTheFlightAsFinallyFlown) {
  const struct {
    const char* what;
    std::vector<const char*> keys;  // at t0, every state kept
    bool takeOver;
  } cases[] = {
      {"watched to its end with keys pressed", {"a", "up", "up", "right", "left", "x"}, false},
      {"seeking ahead, the run flies behind", {"right", "right", "right", "down"}, false},
      {"taken over where the run stands", {}, true},
      {"taken over ahead of the run", {"right", "right", "right"}, true},
      {"taken over behind the run's furthest pass", {"end", "home", "right"}, true},
      {"taken over paused", {"right", " ", "right", "right"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Options options = Replay();
    options.traceFile = (dir_.path() / "live.trace").string();
    options.recordFile = (dir_.path() / "live.keys").string();
    Begin(options);
    Build();
    for (const char* key : c.keys) Press(key);
    auto at = t0;
    if (c.takeOver) {
      const std::uint64_t from = s().passShown();
      Press("enter");
      EXPECT_EQ(s().state(), FlightState::kFlying);
      EXPECT_EQ(s().run().passesDone(), from);
      // The player's keys reach the game from there on.
      for (const char* key : {"up", "left", "left", "down", "right"}) {
        at += 100ms;
        s().Tick(at);
        EXPECT_TRUE(Press(key, at).keyGiven);
      }
      s().Tick(at += 2s);
      s().Stop();
    } else {
      if (s().state() == FlightState::kReplayPaused) Press(" ");
      for (int i = 0; i < 3; ++i) Press("up");  // 8x
      while (!s().outcome()) s().Tick(at += 10ms);
    }
    ASSERT_TRUE(s().outcome());
    EXPECT_EQ(s().outcome()->status, 0);
    // The record replayed headless writes the same trace.
    Options again;
    again.dataDir = VELTRIBO_DATA_DIR;
    again.keysFile = c.takeOver ? options.recordFile : Replay().keysFile;
    again.traceFile = (dir_.path() / "again.trace").string();
    {
      veltribo::Run run(again);
      ASSERT_TRUE(run.Prepare());
      ASSERT_TRUE(run.Start());
      while (run.Step()) {
      }
      EXPECT_TRUE(run.Finish().errors.empty());
    }
    const std::string live = Read(options.traceFile);
    EXPECT_EQ(live, Read(again.traceFile));
    EXPECT_GT(live.size(), 0u);
  }
}

}  // namespace
}  // namespace veltribo

namespace veltribo {
namespace {

// A fault in a replay's pass ends it with the run's report, paced or not.
TEST(TheatreFault, AFaultInAPassEndsTheReplay) {
  for (const int fps : {0, 70}) {
    testing::ScratchFolder dir("theatre-fault");
    for (const auto& file : std::filesystem::directory_iterator(VELTRIBO_DATA_DIR))
      std::filesystem::copy(file.path(), dir.path() / file.path().filename());
    std::ofstream(dir.path() / "Various.sfx", std::ios::trunc) << "&h09\r\n";
    std::ofstream(dir.path() / "f.keys") << "1 down\n";
    Options options;
    options.dataDir = dir.path().string();
    options.keysFile = (dir.path() / "f.keys").string();
    options.frames = 20;
    options.fps = fps;
    auto clock = t0;
    PlaySession session({.clock = [&] { return clock += 1ms; }, .holdAtEnd = true});
    ASSERT_TRUE(session.Begin(options));
    session.Start(t0);
    for (int i = 0; i < 200 && !session.outcome(); ++i) session.Tick(t0 + i * 10ms);
    ASSERT_TRUE(session.outcome()) << fps;
    EXPECT_TRUE(session.outcome()->fatal);
  }
}

}  // namespace
}  // namespace veltribo
