#pragma once

#include <optional>
#include <string>
#include <vector>

#include "img/art.h"

namespace veltribo::art {

// One 16x16 frame of a ship strip (1..14) blown up to size x size pixels,
// each pixel a whole square: size must be a multiple of 16.
Result<Picture> IconFromStrip(const Picture& strip, int frame, int size);

// Writes a picture as an RGBA PNG in the default palette with colour 0 (the
// space around the ship) transparent, as a desktop icon wants. Whole or not
// at all.
Status WriteIconPng(const std::string& path, const Picture& picture);

// A Windows icon (.ico) of the ship at each of the usual sizes up to `size`
// (16, 32, 48, 64, 128, 256; size a multiple of 16), each as a PNG in the
// file, colour 0 transparent.
Result<std::vector<std::uint8_t>> IconIco(const Picture& strip, int size);

// The picture as a scalable SVG icon, `size` pixels square by default: one
// square of the default palette's colour per pixel (runs of a colour along a
// row as one rectangle), colour 0 left out, edges kept crisp.
std::string IconSvg(const Picture& picture, int size);

}  // namespace veltribo::art
