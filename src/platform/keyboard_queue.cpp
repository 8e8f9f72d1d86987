#include "platform/keyboard_queue.h"

#include <utility>

namespace veltribo {

bool KeyboardQueue::Push(std::string key) {
  if (key.empty() || key.size() > 2 || keys_.size() >= kCapacity) return false;
  keys_.push_back(std::move(key));
  return true;
}

std::string KeyboardQueue::Pop() {
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

}  // namespace veltribo
