#include "frontends/shell/key_bindings.h"

namespace veltribo {

std::string BoundKey(const std::vector<KeyBinding>& bindings, std::string key) {
  for (const auto& b : bindings)
    if (b.from == key) return b.to;
  return key;
}

}  // namespace veltribo
