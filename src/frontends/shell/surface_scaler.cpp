#include "frontends/shell/surface_scaler.h"

#include <algorithm>
#include <cstring>

#include "frontends/shell/presentation.h"

namespace veltribo {

void SurfaceScaler::Reset(int width, int height, const std::array<std::uint32_t, 256>& colours,
                          std::uint32_t black, bool wholeMultiples, int scanlines) {
  width_ = width;
  height_ = height;
  colours_ = colours;
  black_ = black;
  wholeMultiples_ = wholeMultiples;
  scanlines_ = scanlines;
  pictureWidth_ = pictureHeight_ = 0;
  full_ = true;
}

void SurfaceScaler::Layout(int pw, int ph) {
  pictureWidth_ = pw;
  pictureHeight_ = ph;
  const PixelRect r = PresentationRect(width_, height_, wholeMultiples_);
  rect_ = r;
  x0_ = r.x;
  y0_ = r.y;
  // Surface pixel d of n shows picture pixel floor((d + 1/2) * size / n).
  columns_.resize(static_cast<std::size_t>(r.w));
  for (int d = 0; d < r.w; ++d)
    columns_[d] = static_cast<int>((2 * static_cast<long long>(d) + 1) * pw / (2 * r.w));
  firstRow_.assign(static_cast<std::size_t>(ph), 0);
  rowCount_.assign(static_cast<std::size_t>(ph), 0);
  light_.clear();
  if (scanlines_ > 0) light_ = ScanlineRows(r.h, ph, scanlines_);
  // A picture row's surface rows: those that show it (with scanlines, a row
  // where two lines meet shows both).
  auto shows = [&](int source, int d) {
    if (rowCount_[source]++ == 0) firstRow_[source] = r.y + d;
  };
  for (int d = 0; d < r.h; ++d) {
    if (!light_.empty()) {
      const RowLight& l = light_[d];
      shows(l.line0, d);
      if (l.weight1 > 0 && l.line1 != l.line0) shows(l.line1, d);
      continue;
    }
    shows(static_cast<int>((2 * static_cast<long long>(d) + 1) * ph / (2 * r.h)), d);
  }
  shown_.assign(static_cast<std::size_t>(pw) * ph, 0);
}

PixelRect SurfaceScaler::picture() const { return rect_; }

std::vector<SurfaceScaler::Band> SurfaceScaler::Draw(const std::uint8_t* pixels, int pw, int ph,
                                                     std::uint8_t* surface, int pitch,
                                                     const std::vector<Band>& redraw) {
  std::vector<Band> bands;
  if (width_ <= 0 || height_ <= 0) return bands;
  const bool full = full_ || pw != pictureWidth_ || ph != pictureHeight_;
  if (full) {
    Layout(pw, ph);
    for (int y = 0; y < height_; ++y) {
      auto* row =
          reinterpret_cast<std::uint32_t*>(surface + static_cast<std::ptrdiff_t>(y) * pitch);
      for (int x = 0; x < width_; ++x) row[x] = black_;
    }
    full_ = false;
  }
  const int columns = static_cast<int>(columns_.size());
  for (int sy = 0; sy < ph; ++sy) {
    const std::uint8_t* line = pixels + static_cast<std::size_t>(sy) * pw;
    std::uint8_t* was = shown_.data() + static_cast<std::size_t>(sy) * pw;
    // The span of the row that changed: a star or two moved, mostly.
    int lo = 0, hi = pw - 1;
    const bool over = std::any_of(redraw.begin(), redraw.end(), [&](const Band& b) {
      return rowCount_[sy] > 0 && firstRow_[sy] < b.first + b.count &&
             b.first < firstRow_[sy] + rowCount_[sy];
    });
    if (!full && !over) {
      if (std::memcmp(line, was, static_cast<std::size_t>(pw)) == 0) continue;
      while (line[lo] == was[lo]) ++lo;
      while (line[hi] == was[hi]) --hi;
    }
    std::memcpy(was + lo, line + lo, static_cast<std::size_t>(hi - lo + 1));
    const int count = rowCount_[sy];
    if (count == 0 || columns == 0) continue;
    // The surface columns that show picture columns lo..hi.
    const int d0 =
        static_cast<int>(std::lower_bound(columns_.begin(), columns_.end(), lo) - columns_.begin());
    const int d1 =
        static_cast<int>(std::upper_bound(columns_.begin(), columns_.end(), hi) - columns_.begin());
    if (d0 >= d1) continue;
    const int first = firstRow_[sy];
    auto rowAt = [&](int y) {
      return reinterpret_cast<std::uint32_t*>(surface + static_cast<std::ptrdiff_t>(y) * pitch) +
             x0_;
    };
    if (light_.empty()) {
      std::uint32_t* out = rowAt(first);
      for (int d = d0; d < d1; ++d) out[d] = colours_[line[columns_[d]]];
      for (int k = 1; k < count; ++k)
        std::memcpy(rowAt(first + k) + d0, out + d0, static_cast<std::size_t>(d1 - d0) * 4);
    } else {
      for (int y = first; y < first + count; ++y) {
        const RowLight& l = light_[y - rect_.y];
        const std::uint8_t* a = pixels + static_cast<std::size_t>(l.line0) * pw;
        const std::uint8_t* b = pixels + static_cast<std::size_t>(l.line1) * pw;
        std::uint32_t* out = rowAt(y);
        if (l.weight1 == 0)
          for (int d = d0; d < d1; ++d) out[d] = Weighed(colours_[a[columns_[d]]], l.weight0);
        else
          for (int d = d0; d < d1; ++d)
            out[d] =
                Blended(colours_[a[columns_[d]]], l.weight0, colours_[b[columns_[d]]], l.weight1);
      }
    }
    if (full) continue;
    Band band{first, count, x0_ + d0, d1 - d0};
    if (!bands.empty() && bands.back().first + bands.back().count >= first) {
      // Rows next to each other (with scanlines, sharing one) go as one band
      // over both spans.
      Band& last = bands.back();
      const int right = std::max(last.x + last.width, band.x + band.width);
      last.x = std::min(last.x, band.x);
      last.width = right - last.x;
      last.count = std::max(last.first + last.count, first + count) - last.first;
    } else {
      bands.push_back(band);
    }
  }
  if (full) bands.push_back({0, height_, 0, width_});
  return bands;
}

}  // namespace veltribo
