#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/palette.h"
#include "platform/result.h"

namespace veltribo {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // one palette index per pixel, row by row
  std::vector<Rgb> palette;          // the file's palette, as many entries as it holds
};

// An 8-bit indexed PNG carrying the palette (all 256 entries).
Result<std::vector<std::uint8_t>> EncodeIndexedPng(int width, int height,
                                                   std::span<const std::uint8_t> pixels,
                                                   const Palette& palette);
// Writes one as an output (see io/output_file.h): a file is replaced whole or
// not at all. "cannot write PATH: reason" on failure.
Status WriteIndexedPng(const std::string& path, int width, int height,
                       std::span<const std::uint8_t> pixels, const Palette& palette);

// An 8-bit RGBA PNG, four bytes a pixel (red, green, blue, alpha).
Result<std::vector<std::uint8_t>> EncodeRgbaPng(int width, int height,
                                                std::span<const std::uint8_t> rgba);
// Writes one the same way.
Status WriteRgbaPng(const std::string& path, int width, int height,
                    std::span<const std::uint8_t> rgba);

// Reads an indexed (palette) PNG of bit depth 1..8; refuses anything else with
// a clear "PATH: reason".
Result<IndexedImage> ReadIndexedPng(const std::string& path);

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
Result<ColourImage> ReadColourPng(const std::string& path);

}  // namespace veltribo
