#pragma once

#include <cstdint>
#include <string>

#include "game/game_state.h"

namespace veltribo {

// One JSON object holding every field of the state but the byte areas, under
// its own name. Numbers carry nine significant digits so that each reads back
// as the same single.
std::string TraceLine(std::uint64_t pass, const GameState& s);

}  // namespace veltribo
