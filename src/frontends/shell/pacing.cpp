#include "frontends/shell/pacing.h"

namespace veltribo {

PassSchedule::PassSchedule(double passesPerSecond, int stallPasses)
    : period_(passesPerSecond > 0 ? std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(1.0 / passesPerSecond))
                                  : Clock::duration::zero()),
      stallPasses_(stallPasses) {}

void PassSchedule::Restart(Clock::time_point now) { next_ = now; }

std::optional<PassSchedule::Clock::time_point> PassSchedule::Take(Clock::time_point now) {
  if (!paced()) return now > turnEnd_ ? std::nullopt : std::optional(now);
  if (now < next_) return std::nullopt;
  if (now > next_ + stallPasses_ * period_) next_ = now;
  const auto due = next_;
  next_ += period_;
  return due;
}

}  // namespace veltribo
