#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace veltribo {

// The BIOS keyboard buffer: 16 slots of which one always stays free, so at
// most 15 keys wait; a key typed into a full buffer is lost.
class KeyboardQueue {
 public:
  static constexpr std::size_t kCapacity = 15;

  // Queues a key of 1 or 2 characters; returns false when it was dropped.
  bool Push(std::string key);
  // The oldest waiting key, or the empty string.
  std::string Pop();
  std::size_t size() const { return keys_.size(); }

 private:
  std::deque<std::string> keys_;
};

}  // namespace veltribo
