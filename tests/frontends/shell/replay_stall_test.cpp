// A replay's timetable after a stall (the window dragged, the machine busy):
// late by up to half a second it makes the passes up, later than that it
// starts afresh from the pass it stands on.
#include <gtest/gtest.h>

#include <fstream>

#include "frontends/shell/play_session.h"
#include "support/scratch_folder.h"

namespace veltribo {
namespace {

using namespace std::chrono_literals;
using Clock = PlaySession::Clock;

TEST(ReplayStall, UpToHalfASecondLateThePassesAreMadeUpLaterTheTimetableStartsAfresh) {
  const Clock::time_point t0{10s};
  const auto first =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 70));
  const struct {
    Clock::duration late;  // past the first pass's time
    std::uint64_t shown;
  } cases[] = {
      {500ms, 36},         // every pass due by then: the 36th is due at 514.29 ms
      {500ms + 500us, 0},  // afresh: the first is due a pass from now
      {1s, 0},
  };
  const testing::ScratchFolder dir("replay-stall");
  std::ofstream(dir.path() / "f.keys") << "seed 3\n2 up\n400 esc\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::chrono::duration_cast<std::chrono::microseconds>(c.late).count());
    Options options;
    options.dataDir = VELTRIBO_DATA_DIR;
    options.fps = 70;
    options.keysFile = (dir.path() / "f.keys").string();
    Clock::time_point clock = t0;
    PlaySession session({.clock = [&] { return clock += 1us; }});
    ASSERT_TRUE(session.Begin(options));
    session.Start(t0);
    ASSERT_EQ(session.state(), FlightState::kReplaying);
    session.Tick(t0 + first + c.late);
    EXPECT_EQ(session.passShown(), c.shown);
  }
}

}  // namespace
}  // namespace veltribo
