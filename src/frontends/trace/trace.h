#pragma once

#include <cstdint>
#include <string>

#include "game/game_state.h"

namespace veltribo {

// One JSON object holding every field of the state but the byte areas, under
// its own name. Numbers carry nine significant digits so that each reads back
// as the same single. Appended, with its line feed, to `out`: a writer that
// keeps one string for every line allocates nothing once it has grown.
void AppendTraceLine(std::string& out, std::uint64_t pass, const GameState& s);
// The same line in a string of its own.
std::string TraceLine(std::uint64_t pass, const GameState& s);

}  // namespace veltribo
