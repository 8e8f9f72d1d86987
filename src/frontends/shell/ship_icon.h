#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace veltribo {

// The window's icon: the first frame of the player's ship (facing north)
// from the bytes of its image file (earths.ani), `size` pixels square (a
// multiple of 16) as 0xAARRGGBB, colour 0 see-through. Nothing when the file
// is not a ship strip.
std::optional<std::vector<std::uint32_t>> ShipIcon(std::span<const std::uint8_t> file, int size);

}  // namespace veltribo
