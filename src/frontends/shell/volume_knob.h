#pragma once

#include "frontends/shell/key_action.h"

namespace veltribo {

// The window's volume keys: F8 mutes and unmutes, F9 and F10 step the level
// down and up by a tenth, on a grid of tenths (and unmute, so the step is
// heard). The level is 0..100.
class VolumeKnob {
 public:
  static constexpr int kStep = 10;

  explicit VolumeKnob(int level);
  void ToggleMute() { muted_ = !muted_; }
  void Quieter() { Step(-kStep); }
  void Louder() { Step(kStep); }
  // The volume keys' actions (KeyActionFor); false, and no change, for any other.
  bool Turn(KeyAction action);

  int level() const { return level_; }
  bool muted() const { return muted_; }
  // What should sound: the level, or 0 while muted.
  int heard() const { return muted_ ? 0 : level_; }

 private:
  void Step(int by);

  int level_;
  bool muted_ = false;
};

}  // namespace veltribo
