#pragma once
// The documentation's pictures of the window's looks: the game's screen at
// a window's size, drawn as the window draws each look.
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/palette.h"
#include "platform/result.h"

namespace veltribo::art {

// `indexed` (320x200 indices into `palette`) drawn at width x height in the look
// named `look` (sharp, smooth, scanlines, crt) at the scanlines' `strength`:
// RGBA bytes, red first.
Result<std::vector<std::uint8_t>> DrawLook(std::string_view look,
                                           const std::vector<std::uint8_t>& indexed,
                                           const Palette& palette, int width, int height,
                                           int strength);

}  // namespace veltribo::art
