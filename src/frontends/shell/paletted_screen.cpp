#include "frontends/shell/paletted_screen.h"

#include <algorithm>
#include <cstring>

namespace veltribo {

RowSpan PalettedScreen::Update(const std::uint8_t* indexed, int w, int h) {
  const std::size_t n = static_cast<std::size_t>(w) * h;
  if (w != width_ || h != height_) {
    width_ = w, height_ = h;
    shown_.assign(indexed, indexed + n);
    pixels_.resize(n);
    for (std::size_t i = 0; i < n; ++i) pixels_[i] = palette_[indexed[i]];
    return {0, h};
  }
  // Eight indices at a time: most groups are as they were.
  std::uint8_t* shown = shown_.data();
  std::size_t lowest = n, highest = 0;  // the first and one past the last pixel changed
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t now, was;
    std::memcpy(&now, indexed + i, 8);
    std::memcpy(&was, shown + i, 8);
    if (now == was) continue;
    for (std::size_t j = i; j < i + 8; ++j) {
      if (indexed[j] == shown[j]) continue;
      pixels_[j] = palette_[shown[j] = indexed[j]];
      lowest = std::min(lowest, j);
      highest = j + 1;
    }
  }
  for (; i < n; ++i) {
    if (indexed[i] == shown[i]) continue;
    pixels_[i] = palette_[shown[i] = indexed[i]];
    lowest = std::min(lowest, i);
    highest = i + 1;
  }
  if (lowest >= highest) return {};
  const int first = static_cast<int>(lowest / w);
  return {first, static_cast<int>((highest - 1) / w) + 1 - first};
}

}  // namespace veltribo
