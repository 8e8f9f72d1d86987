#include "frontends/shell/volume_knob.h"

#include <algorithm>

#include "fm/volume.h"

namespace veltribo {

VolumeKnob::VolumeKnob(int level) : level_(std::clamp(level, fm::kMinVolume, fm::kMaxVolume)) {}

void VolumeKnob::Step(int by) {
  muted_ = false;
  // Onto the steps' grid first: from 75, down is 70 and up is 80.
  const int below = level_ / kStep * kStep;
  const int next = by < 0 ? (below == level_ ? level_ + by : below) : below + by;
  level_ = std::clamp(next, fm::kMinVolume, fm::kMaxVolume);
}

bool VolumeKnob::Turn(KeyAction action) {
  switch (action) {
    case KeyAction::kMute:
      ToggleMute();
      return true;
    case KeyAction::kQuieter:
      Quieter();
      return true;
    case KeyAction::kLouder:
      Louder();
      return true;
    default:
      return false;
  }
}

}  // namespace veltribo
