#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace veltribo {

// Frame `frame` (1 to 14) of a ship strip's pixels (224x16 palette indices,
// row by row) blown up to `size` pixels square, each pixel a whole square:
// `size` is a multiple of 16. The one blow-up of every icon of the ship.
std::vector<std::uint8_t> BlownUpFrame(std::span<const std::uint8_t> strip, int frame, int size);

// The window's icon: the first frame of the player's ship (facing north)
// from the bytes of its image file (earths.ani), `size` pixels square (a
// multiple of 16) as 0xAARRGGBB, colour 0 see-through. Nothing when the file
// is not a ship strip.
std::optional<std::vector<std::uint32_t>> ShipIcon(std::span<const std::uint8_t> file, int size);

}  // namespace veltribo
