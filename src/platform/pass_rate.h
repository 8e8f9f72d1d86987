#pragma once

namespace veltribo {

// Passes a second when a run is paced: the refresh rate of the VGA screen the
// game was made for. The game itself runs unpaced; frontends and the FM
// recordings use this rate to place passes in time.
inline constexpr int kPassesPerSecond = 70;

}  // namespace veltribo
