// The frontends' timetable of passes.
#include "frontends/shell/pacing.h"

#include <gtest/gtest.h>

namespace veltribo {
namespace {

using namespace std::chrono_literals;
using Clock = PassSchedule::Clock;

TEST(PassSchedule, EachPassKeepsItsScheduledTimeAndAStallStartsAfresh) {
  PassSchedule schedule(50);  // 20 ms a pass
  const Clock::time_point t0{1s};
  schedule.Restart(t0);
  EXPECT_EQ(schedule.Take(t0), t0);
  EXPECT_EQ(schedule.Take(t0 + 19ms), std::nullopt);
  EXPECT_EQ(schedule.next(), t0 + 20ms);
  // A pass that runs late keeps the time it was due, and so does the next:
  // the timetable does not drift with the thread.
  EXPECT_EQ(schedule.Take(t0 + 27ms), t0 + 20ms);
  EXPECT_EQ(schedule.Take(t0 + 39ms), std::nullopt);
  EXPECT_EQ(schedule.Take(t0 + 40ms), t0 + 40ms);
  // Woken two passes late, both are due at once, each with its own time.
  EXPECT_EQ(schedule.Take(t0 + 100ms), t0 + 60ms);
  EXPECT_EQ(schedule.Take(t0 + 100ms), t0 + 80ms);
  EXPECT_EQ(schedule.Take(t0 + 100ms), t0 + 100ms);
  EXPECT_EQ(schedule.Take(t0 + 100ms), std::nullopt);
  // More than two passes behind (a dragged window): no race to catch up.
  EXPECT_EQ(schedule.Take(t0 + 500ms), t0 + 500ms);
  EXPECT_EQ(schedule.Take(t0 + 500ms), std::nullopt);
  EXPECT_EQ(schedule.next(), t0 + 520ms);
}

TEST(PassSchedule, AFrontendWokenByFramesMayAllowALongerStall) {
  PassSchedule schedule(50, 4);  // 20 ms a pass, as the page's
  const Clock::time_point t0{1s};
  schedule.Restart(t0);
  EXPECT_EQ(schedule.Take(t0), t0);
  // Four passes behind, after a slow frame: all are made up.
  for (const auto due : {20ms, 40ms, 60ms, 80ms, 100ms})
    EXPECT_EQ(schedule.Take(t0 + 100ms), t0 + due);
  EXPECT_EQ(schedule.Take(t0 + 100ms), std::nullopt);
  // More than four: afresh.
  EXPECT_EQ(schedule.Take(t0 + 221ms), t0 + 221ms);
  EXPECT_EQ(schedule.Take(t0 + 221ms), std::nullopt);
}

TEST(PassSchedule, UnpacedAPassIsAlwaysDueUntilTheTurnIsOver) {
  PassSchedule schedule(0);
  EXPECT_FALSE(schedule.paced());
  const Clock::time_point t{5s};
  schedule.Restart(t);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(schedule.Take(t), t);
  schedule.BeginTurn(t);
  EXPECT_EQ(schedule.Take(t + PassSchedule::kUnpacedTurn), t + PassSchedule::kUnpacedTurn);
  EXPECT_EQ(schedule.Take(t + PassSchedule::kUnpacedTurn + 1ms), std::nullopt);
  schedule.BeginTurn(t + 9ms);
  EXPECT_EQ(schedule.Take(t + 9ms), t + 9ms);
}

}  // namespace
}  // namespace veltribo
