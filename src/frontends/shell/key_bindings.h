#pragma once

#include <string>
#include <vector>

#include "frontends/config/options.h"

namespace veltribo {

// A key as the keyboard queue holds it, after the player's bindings: a bound
// key reaches the game as the game's key it stands for, any other as itself.
std::string BoundKey(const std::vector<KeyBinding>& bindings, std::string key);

}  // namespace veltribo
