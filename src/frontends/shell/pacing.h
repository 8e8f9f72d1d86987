#pragma once

#include <chrono>
#include <optional>

namespace veltribo {

// The passes' timetable at a fixed rate, kept by the window's one thread:
// it asks what is due whenever it wakes, runs those passes, and sleeps until
// next(). Each pass keeps its own scheduled time, so its sound can be placed
// by the timetable rather than by when the thread got round to it.
class PassSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  // 0 passes a second: unpaced, a pass is always due.
  explicit PassSchedule(double passesPerSecond);

  // The timetable starts afresh at `now` (the first pass, after a pause).
  void Restart(Clock::time_point now);
  // The scheduled time of the next pass if it is due at `now`, taking it off
  // the timetable. After a stall (a dragged window, a suspended machine) the
  // timetable starts afresh rather than race through the missed passes.
  std::optional<Clock::time_point> Take(Clock::time_point now);
  Clock::time_point next() const { return next_; }
  bool paced() const { return period_ != Clock::duration::zero(); }

 private:
  Clock::duration period_;
  Clock::time_point next_{};
};

}  // namespace veltribo
