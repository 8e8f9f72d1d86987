#pragma once

namespace veltribo {

// Exit statuses of the programs.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFatal = 1;  // a fault ended the game: never reported as success
inline constexpr int kExitUsage = 2;  // a malformed command line or key script, or a refused output

}  // namespace veltribo
