#include "img/looks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "formats/palette.h"
#include "frontends/shell/look.h"
#include "frontends/shell/presentation.h"
#include "frontends/shell/surface_scaler.h"

namespace veltribo::art {
namespace {

constexpr int kW = 320, kH = 200;

struct Light {
  double r = 0, g = 0, b = 0;
};

// A palette entry as 0x00BBGGRR, which the scaler's byte-wise weights keep
// red first in memory.
std::array<std::uint32_t, 256> Colours(const Palette& p) {
  std::array<std::uint32_t, 256> c{};
  for (int i = 0; i < 256; ++i)
    c[i] = 0xFF000000u | static_cast<std::uint32_t>(p[i].b) << 16 |
           static_cast<std::uint32_t>(p[i].g) << 8 | p[i].r;
  return c;
}

Light At(const Palette& p, const std::vector<std::uint8_t>& indexed, int x, int y) {
  const auto& c = p[indexed[static_cast<std::size_t>(std::clamp(y, 0, kH - 1)) * kW +
                            std::clamp(x, 0, kW - 1)]];
  return {c.r / 255.0, c.g / 255.0, c.b / 255.0};
}

// A GPU's linear sampling at (u, v), 0..1 over the picture.
Light Linear(const Palette& p, const std::vector<std::uint8_t>& indexed, double u, double v) {
  const double x = u * kW - 0.5, y = v * kH - 0.5;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  Light out;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const double w = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
      const Light c = At(p, indexed, x0 + i, y0 + j);
      out.r += w * c.r, out.g += w * c.g, out.b += w * c.b;
    }
  return out;
}

void Put(std::vector<std::uint8_t>& rgba, std::size_t i, const Light& c) {
  auto byte = [](double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  rgba[4 * i] = byte(c.r), rgba[4 * i + 1] = byte(c.g), rgba[4 * i + 2] = byte(c.b),
           rgba[4 * i + 3] = 255;
}

}  // namespace

Result<std::vector<std::uint8_t>> DrawLook(std::string_view look,
                                           const std::vector<std::uint8_t>& indexed,
                                           const Palette& p, int width, int height, int strength) {
  if (indexed.size() != static_cast<std::size_t>(kW) * kH)
    return Error{"the picture is not 320x200"};
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0);
  const PixelRect r = PresentationRect(width, height, false);
  if (look == "sharp" || look == "scanlines") {
    // The window's own scaler, as its software path draws.
    SurfaceScaler scaler;
    scaler.Reset(width, height, Colours(p), 0xFF000000u, false, look == "scanlines" ? strength : 0);
    scaler.Draw(indexed.data(), kW, kH, rgba.data(), width * 4);
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return rgba;
  }
  if (look != "smooth" && look != "crt") return Error{"no look '" + std::string(look) + "'"};
  // The renderer's: linear sampling; the tube's curved grid, its mask and the added glow.
  const std::vector<std::uint32_t> mask =
      look == "crt" ? CrtMask(r.w, r.h, kH, kW, strength) : std::vector<std::uint32_t>{};
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) {
      double u = (x + 0.5) / r.w, v = (y + 0.5) / r.h;
      Light c;
      if (look == "smooth") {
        c = Linear(p, indexed, u, v);
      } else {
        // The flat point the curve puts here: its inverse, by a few steps.
        const double cx = 2 * u - 1, cy = 2 * v - 1;
        double px = cx, py = cy;
        for (int k = 0; k < 6; ++k) {
          const double f = 1 - kCrtBow * (px * px + py * py - 1);
          px = cx / f, py = cy / f;
        }
        u = (px + 1) / 2, v = (py + 1) / 2;
        if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
        const Light near = At(p, indexed, static_cast<int>(u * kW), static_cast<int>(v * kH));
        const std::uint32_t m =
            mask[static_cast<std::size_t>(std::min(static_cast<int>(v * r.h), r.h - 1)) * r.w +
                 std::min(static_cast<int>(u * r.w), r.w - 1)];
        const Light glow = Linear(p, indexed, u, v);
        constexpr double kGlow = 70 / 255.0;  // the renderer's alpha on the glow
        c = {near.r * (m >> 16 & 0xFF) / 255.0 + kGlow * glow.r,
             near.g * (m >> 8 & 0xFF) / 255.0 + kGlow * glow.g,
             near.b * (m & 0xFF) / 255.0 + kGlow * glow.b};
      }
      Put(rgba, static_cast<std::size_t>(r.y + y) * width + r.x + x, c);
    }
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return rgba;
}

}  // namespace veltribo::art
