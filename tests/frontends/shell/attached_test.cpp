// What a frontend attaches to the session (the chip heard, the observers of
// the passes) against every run the session makes: the first, a replay flown
// anew when taken over behind its furthest pass, a flight begun again (a kept
// flight played from the card).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontends/shell/play_session.h"
#include "support/scratch_folder.h"

namespace veltribo {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = PlaySession::Clock;
const Clock::time_point t0{10s};

struct Heard : fm::LiveOutput {
  void Write(std::uint8_t, std::uint8_t) override { ++writes; }
  void EndPass() override { ++passes; }
  int writes = 0, passes = 0;
};

struct Watcher : PassObserver {
  void AfterPass(const PassEnd& end) override { last = end.pass, ++passes; }
  std::uint64_t last = 0;
  int passes = 0;
};

class Attached : public ::testing::Test {
 public:  // for the cases' steps
  Attached() : dir_("attached") {
    // The engine on and shots over 600 passes: the chip is written all along.
    std::string script = "seed 3\n2 up\n";
    for (int pass = 10; pass < 600; pass += 25) script += std::to_string(pass) + " down\n";
    std::ofstream(dir_.path() / "flight.keys") << script << "600 esc\n";
  }
  Options Replay() const {
    Options options;
    options.dataDir = VELTRIBO_DATA_DIR;
    options.fps = 70;
    options.keysFile = (dir_.path() / "flight.keys").string();
    return options;
  }
  void Begin() {
    session_.emplace(PlaySession::Config{.clock = [this] { return clock_ += 1ms; }});
    ASSERT_TRUE(s().Begin(Replay()));
  }
  // A second of passes, heard (as at 1x) unless the session holds them back.
  void Fly() {
    for (int i = 0; i < 100; ++i) s().Tick(at_ += 10ms);
  }
  SessionAnswer Press(std::string_view key) { return s().Key({.key = key}, false, at_); }
  PlaySession& s() { return *session_; }

  testing::ScratchFolder dir_;
  Clock::time_point clock_ = t0, at_ = t0;
  std::optional<PlaySession> session_;
  Heard heard_;
  Watcher watcher_;
};

TEST_F(Attached, EveryRunTheSessionMakesIsHeardAndWatched) {
  const struct {
    const char* what;
    // What happens after the sound and the watcher are attached, and before
    // the second that is checked.
    std::function<void(Attached&)> then;
    bool watched;  // the observers are the flight's: a flight begun again has none
  } cases[] = {
      {"the replay begun", [](Attached&) {}, true},
      {"a replay taken over behind its furthest pass",
       [](Attached& t) {
         t.Fly();
         t.Press("home");
         ASSERT_LT(t.s().passShown(), t.s().run().passesDone());
         t.Press("enter");
         ASSERT_EQ(t.s().state(), FlightState::kFlying);
       },
       true},
      {"a flight begun again",
       [](Attached& t) {
         t.Fly();
         t.s().Stop();
         ASSERT_TRUE(t.s().Begin(t.Replay()));
         t.s().Start(t.at_);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Begin();
    s().SetLiveSound(&heard_);
    s().AddObserver(&watcher_);
    s().Start(at_);
    c.then(*this);
    heard_ = {}, watcher_ = {};
    const std::uint64_t from = s().run().passesDone();
    if (s().state() == FlightState::kFlying) Press("down");  // a shot: the chip is written
    Fly();
    const auto flown = static_cast<int>(s().run().passesDone() - from);
    ASSERT_GT(flown, 50);
    EXPECT_EQ(heard_.passes, flown);
    EXPECT_GT(heard_.writes, 0);
    EXPECT_EQ(watcher_.passes, c.watched ? flown : 0);
    if (c.watched) {
      EXPECT_EQ(watcher_.last, s().run().passesDone());
    }
    s().Stop();
  }
}

// Sound taken away goes quiet at once, in the run under way and in the next.
TEST_F(Attached, SoundTakenAwayIsNotHeard) {
  Begin();
  s().SetLiveSound(&heard_);
  s().Start(at_);
  Fly();
  ASSERT_GT(heard_.passes, 0);
  s().SetLiveSound(nullptr);
  heard_ = {};
  Fly();
  s().Stop();
  ASSERT_TRUE(s().Begin(Replay()));
  s().Start(at_);
  Fly();
  EXPECT_EQ(heard_.passes, 0);
  EXPECT_EQ(heard_.writes, 0);
}

// Begun again, the session is the new flight's alone: a flight begun over a
// replay is no replay, and a flight that cannot start leaves no run.
TEST_F(Attached, EachBeginIsTheNewFlightsAlone) {
  Begin();
  s().Start(at_);
  Fly();  // and begun again while the replay plays
  Options flight = Replay();
  flight.keysFile.clear();
  ASSERT_TRUE(s().Begin(flight));
  s().Start(at_);
  EXPECT_EQ(s().theatre(), nullptr);
  EXPECT_EQ(s().state(), FlightState::kFlying);
  EXPECT_TRUE(Press("up").keyGiven);
  s().Stop();
  Options none = Replay();
  none.keysFile = (dir_.path() / "no-such.keys").string();
  const Status refused = s().Begin(none);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.message().find("no-such.keys"), std::string::npos) << refused.message();
  EXPECT_FALSE(s().hasRun());
}

// A replay taken over behind its furthest pass flies anew from its script:
// gone by then, the flight ends with the reason rather than flying on.
TEST_F(Attached, AReplayThatCannotBeFlownAnewEnds) {
  Begin();
  s().Start(at_);
  Fly();
  Press("home");
  fs::remove(dir_.path() / "flight.keys");
  const SessionAnswer answer = Press("enter");
  EXPECT_TRUE(answer.ended);
  EXPECT_NE(s().state(), FlightState::kFlying);
}

}  // namespace
}  // namespace veltribo
