#include "frontends/sdl/surface_scaler.h"

#include <cstring>

#include "frontends/sdl/presentation.h"

namespace veltribo {

void SurfaceScaler::Reset(int width, int height, const std::array<std::uint32_t, 256>& colours,
                          std::uint32_t black, bool wholeMultiples) {
  width_ = width;
  height_ = height;
  colours_ = colours;
  black_ = black;
  wholeMultiples_ = wholeMultiples;
  pictureWidth_ = pictureHeight_ = 0;
  full_ = true;
}

void SurfaceScaler::Layout(int pw, int ph) {
  pictureWidth_ = pw;
  pictureHeight_ = ph;
  const PixelRect r = PresentationRect(width_, height_, wholeMultiples_);
  x0_ = r.x;
  y0_ = r.y;
  // Surface pixel d of n shows picture pixel floor((d + 1/2) * size / n).
  columns_.resize(static_cast<std::size_t>(r.w));
  for (int d = 0; d < r.w; ++d)
    columns_[d] = static_cast<int>((2 * static_cast<long long>(d) + 1) * pw / (2 * r.w));
  firstRow_.assign(static_cast<std::size_t>(ph), 0);
  rowCount_.assign(static_cast<std::size_t>(ph), 0);
  for (int d = 0; d < r.h; ++d) {
    const auto source = static_cast<int>((2 * static_cast<long long>(d) + 1) * ph / (2 * r.h));
    if (rowCount_[source]++ == 0) firstRow_[source] = r.y + d;
  }
  shown_.assign(static_cast<std::size_t>(pw) * ph, 0);
}

std::vector<SurfaceScaler::Band> SurfaceScaler::Draw(const std::uint8_t* pixels, int pw, int ph,
                                                     std::uint8_t* surface, int pitch) {
  std::vector<Band> bands;
  if (width_ <= 0 || height_ <= 0) return bands;
  const bool full = full_ || pw != pictureWidth_ || ph != pictureHeight_;
  if (full) {
    Layout(pw, ph);
    for (int y = 0; y < height_; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(surface + static_cast<std::ptrdiff_t>(y) * pitch);
      for (int x = 0; x < width_; ++x) row[x] = black_;
    }
    full_ = false;
  }
  for (int sy = 0; sy < ph; ++sy) {
    const std::uint8_t* line = pixels + static_cast<std::size_t>(sy) * pw;
    std::uint8_t* was = shown_.data() + static_cast<std::size_t>(sy) * pw;
    if (!full && std::memcmp(line, was, static_cast<std::size_t>(pw)) == 0) continue;
    std::memcpy(was, line, static_cast<std::size_t>(pw));
    const int count = rowCount_[sy];
    if (count == 0) continue;
    const int first = firstRow_[sy];
    auto* out = reinterpret_cast<std::uint32_t*>(surface + static_cast<std::ptrdiff_t>(first) * pitch) + x0_;
    for (std::size_t x = 0; x < columns_.size(); ++x) out[x] = colours_[line[columns_[x]]];
    for (int k = 1; k < count; ++k)
      std::memcpy(surface + static_cast<std::ptrdiff_t>(first + k) * pitch + x0_ * 4, out,
                  columns_.size() * 4);
    if (!full) {
      if (!bands.empty() && bands.back().first + bands.back().count == first)
        bands.back().count += count;
      else
        bands.push_back({first, count});
    }
  }
  if (full) bands.push_back({0, height_});
  return bands;
}

}  // namespace veltribo
