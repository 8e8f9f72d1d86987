#pragma once

#include <chrono>
#include <compare>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veltribo {

// Turns held inputs (a pad's buttons and stick directions) into key presses
// the way a keyboard's typematic does: one press at once, then, after a delay,
// a steady stream until the input is let go. Time is handed in, so the class
// knows no clock.
class HeldKeyRepeat {
 public:
  using Time = std::chrono::milliseconds;  // since any fixed point
  struct Timing {
    Time delay{500};    // from the press to the first repeat
    Time interval{33};  // between repeats: about 30 a second
  };
  struct Input {
    int device = 0;  // e.g. a pad's instance id
    int code = 0;    // which button or stick direction on it
    friend auto operator<=>(const Input&, const Input&) = default;
  };

  HeldKeyRepeat() = default;
  explicit HeldKeyRepeat(Timing timing) : timing_(timing) {}

  // The input went down: returns its key at once. An input already held gives
  // nothing. Without `repeats` it gives the one press only.
  std::optional<std::string> Press(Input input, std::string key, Time now, bool repeats = true);
  void Release(Input input);
  // Lets go of every input of a device (a pad that was unplugged).
  void ReleaseDevice(int device);
  // Lets go of everything (the flight is over).
  void ReleaseAll() { held_.clear(); }
  // Keeps every held input held but silent until it is let go and pressed
  // again (the game paused under a held button).
  void HushAll();
  bool Held(Input input) const { return held_.count(input) != 0; }

  // Appends the repeats that are due by `now`. A late caller gets one repeat
  // per input, not a burst for the time it missed.
  void Due(Time now, std::vector<std::string>& keys);
  // When the next repeat is due, if any input is repeating.
  std::optional<Time> NextDue() const;

 private:
  struct Holding {
    std::string key;
    std::optional<Time> next;  // none: silent
  };
  Timing timing_;
  std::map<Input, Holding> held_;
};

// A stick axis (-32768..32767) as a direction held or not, towards `sign`
// (+1 or -1). The dead zone has two edges so that a stick resting near one
// does not chatter: it takes half the travel to press, and coming back inside
// a quarter to let go.
bool StickHeld(int value, int sign, bool wasHeld);

}  // namespace veltribo
