#pragma once

#include <chrono>
#include <optional>

namespace veltribo {

// The passes' timetable at a fixed rate, one for every playing frontend: it
// is asked what is due whenever the frontend wakes (the window's thread, the
// page's frames), those passes run, and it sleeps until next(). Each pass
// keeps its own scheduled time, so its sound can be placed by the timetable
// rather than by when the thread got round to it.
class PassSchedule {
 public:
  using Clock = std::chrono::steady_clock;
  // Unpaced, passes run in turns this long, so that the frontend still
  // answers and shows them between turns.
  static constexpr Clock::duration kUnpacedTurn = std::chrono::milliseconds(8);

  // 0 passes a second: unpaced, a pass is always due within a turn. Behind
  // by more than `stallPasses` (a dragged window, a suspended machine, a
  // hidden page), the timetable starts afresh rather than race through the
  // missed passes: a frontend woken once a display frame needs room for the
  // passes of a slow frame.
  explicit PassSchedule(double passesPerSecond, int stallPasses = 2);

  // The timetable starts afresh at `now` (the first pass, after a pause).
  void Restart(Clock::time_point now);
  // Unpaced, a turn of passes starts at `now`.
  void BeginTurn(Clock::time_point now) { turnEnd_ = now + kUnpacedTurn; }
  // The scheduled time of the next pass if it is due at `now`, taking it off
  // the timetable; unpaced, `now` until the turn is over.
  std::optional<Clock::time_point> Take(Clock::time_point now);
  Clock::time_point next() const { return next_; }
  bool paced() const { return period_ != Clock::duration::zero(); }

 private:
  Clock::duration period_;
  int stallPasses_;
  Clock::time_point next_{};
  Clock::time_point turnEnd_ = Clock::time_point::max();
};

}  // namespace veltribo
