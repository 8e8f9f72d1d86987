#pragma once

#include <string_view>

namespace veltribo::fm {

// The chip's two emulators, both OPL3 models run with the OPL3's extensions
// off, as the card's YM3812. The exact one is the default wherever the
// sound is heard or recorded; the fast one is for bulk work.
enum class ChipCore {
  kExact,  // bit-exact (libadplug's CNemuopl): about 50 times real time on one core
  kFast,   // from a DOS emulator (CWemuopl): over a thousand times, the envelopes a few per cent off
};

// The cores' names on the command line and in the settings file, in the
// enumeration's order.
inline constexpr std::string_view kChipCoreNames[] = {"exact", "fast"};

}  // namespace veltribo::fm
