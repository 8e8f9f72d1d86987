#include "frontends/shell/held_repeat.h"

namespace veltribo {

std::optional<std::string> HeldKeyRepeat::Press(Input input, std::string key, Time now,
                                                bool repeats) {
  if (held_.count(input)) return std::nullopt;
  std::optional<Time> next;
  if (repeats) next = now + timing_.delay;
  held_.emplace(input, Holding{key, next});
  return key;
}

void HeldKeyRepeat::Release(Input input) { held_.erase(input); }

void HeldKeyRepeat::ReleaseDevice(int device) {
  std::erase_if(held_, [device](const auto& entry) { return entry.first.device == device; });
}

void HeldKeyRepeat::HushAll() {
  for (auto& [input, held] : held_) held.next.reset();
}

void HeldKeyRepeat::Due(Time now, std::vector<std::string>& keys) {
  for (auto& [input, held] : held_) {
    if (!held.next || *held.next > now) continue;
    keys.push_back(held.key);
    *held.next += timing_.interval;
    if (*held.next <= now) *held.next = now + timing_.interval;
  }
}

std::optional<HeldKeyRepeat::Time> HeldKeyRepeat::NextDue() const {
  std::optional<Time> soonest;
  for (const auto& [input, held] : held_)
    if (held.next && (!soonest || *held.next < *soonest)) soonest = held.next;
  return soonest;
}

bool StickHeld(int value, int sign, bool wasHeld) {
  const long toward = static_cast<long>(value) * sign;
  return wasHeld ? toward > 8192 : toward >= 16384;
}

}  // namespace veltribo
