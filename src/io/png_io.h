#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/palette.h"

namespace veltribo {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // one palette index per pixel, row by row
  std::vector<Rgb> palette;          // the file's palette, as many entries as it holds
};

// Writes an 8-bit indexed PNG carrying the palette (all 256 entries). Writes to
// a temporary file in the same folder and renames it, so no partial file is
// ever left. Returns false and sets *error on failure.
bool WriteIndexedPng(const std::string& path, int width, int height,
                     std::span<const std::uint8_t> pixels, const Palette& palette,
                     std::string* error);

// Writes an 8-bit RGBA PNG, four bytes a pixel (red, green, blue, alpha), the
// same way.
bool WriteRgbaPng(const std::string& path, int width, int height,
                  std::span<const std::uint8_t> rgba, std::string* error);

// Reads an indexed (palette) PNG of bit depth 1..8; refuses anything else with
// a clear *error.
std::optional<IndexedImage> ReadIndexedPng(const std::string& path, std::string* error);

struct Rgba {
  std::uint8_t r, g, b, a;
};

struct ColourImage {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;  // row by row
};

// Reads any PNG (grey, RGB, with or without alpha, indexed, 16 bits) as 8-bit
// RGBA colours, as an image editor would show it.
std::optional<ColourImage> ReadColourPng(const std::string& path, std::string* error);

}  // namespace veltribo
