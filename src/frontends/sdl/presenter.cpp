#include "frontends/sdl/presenter.h"

#include <SDL_opengl.h>

#include <array>
#include <vector>

#include "formats/palette.h"
#include "frontends/shell/look.h"
#include "frontends/shell/paletted_screen.h"
#include "frontends/shell/presentation.h"
#include "frontends/shell/surface_scaler.h"
#include "platform/services.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>  // last: Xlib defines macros such as Status and None
#include <dlfcn.h>
#endif

namespace veltribo {
namespace {

// Whether the renderer draws on the CPU: SDL's software renderer, or an
// OpenGL whose renderer string names one of Mesa's software rasterisers.
bool RendersInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  const std::string_view name = info.name ? info.name : "";
  if (name.substr(0, 6) != "opengl") return false;
  using GetString = const GLubyte* (*)(GLenum);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* gl = getString ? getString(GL_RENDERER) : nullptr;
  const std::string_view what = gl ? reinterpret_cast<const char*>(gl) : "";
  for (std::string_view soft : {"llvmpipe", "softpipe", "swrast"})
    if (what.find(soft) != std::string_view::npos) return true;
  return false;
}

// Mesa's reading of a yes in its environment variables.
bool EnvironmentSaysYes(const char* name) {
  const char* v = SDL_getenv(name);
  if (!v) return false;
  for (const char* yes : {"1", "true", "y", "yes"})
    if (SDL_strcasecmp(v, yes) == 0) return true;
  return false;
}

// Whether drawing in this window is sure to be done on the CPU, told without
// making a renderer: making one loads the whole GL stack, which takes most of
// the start-up and leaves tens of megabytes and a thread per core behind.
// Sure where SDL's software renderer is asked for by name, where GL is told
// to render in software, and on an X server that offers no direct rendering
// (none of DRI3, DRI2 and NV-GLX: Xvfb, or a display across the network),
// where any GL is a software one.
bool SurelyInSoftware(SDL_Window* window) {
  if (const char* driver = SDL_getenv("SDL_RENDER_DRIVER");
      driver && SDL_strcasecmp(driver, "software") == 0)
    return true;
  if (EnvironmentSaysYes("LIBGL_ALWAYS_SOFTWARE")) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
  // SDL has loaded libX11 already; the question goes on SDL's own connection.
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return false;
  using QueryExtension = Bool (*)(Display*, const char*, int*, int*, int*);
  const auto query = reinterpret_cast<QueryExtension>(dlsym(x11, "XQueryExtension"));
  bool direct = query == nullptr;  // not known: the renderer is asked instead
  for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, error = 0;
    if (query && query(wm.info.x11.display, name, &opcode, &event, &error)) direct = true;
  }
  dlclose(x11);
  return !direct;
#else
  (void)window;
  return false;
#endif
}

// Through SDL's renderer: the picture as a texture, drawn into the 4:3
// rectangle; scanlines as a column of their light multiplied over it, the
// tube as the picture and its mask on a curved grid, with a glow added.
class RendererPresenter : public Presenter {
 public:
  RendererPresenter(SDL_Window* window, SDL_Renderer* renderer, const Options& options)
      : window_(window), renderer_(renderer), options_(options), screen_(DefaultPaletteArgb()) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) vsync_ = info.flags & SDL_RENDERER_PRESENTVSYNC;
  }
  ~RendererPresenter() override {
    for (SDL_Texture* t : {texture_, glow_, mask_})
      if (t) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer_);
  }

  void Show(const std::uint8_t* pixels, int w, int h, Overlay* overlay) override {
    if (!texture_ || w != width_ || h != height_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
      if (!texture_) return;
      // Only the game's picture takes the look: text stays sharp.
      if (look_ == Look::kSmooth && w == kScreenWidth)
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
      width_ = w, height_ = h;
    }
    screen_.Update(pixels, w, h);
    SDL_UpdateTexture(texture_, nullptr, screen_.pixels(), w * 4);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const PixelRect r = PresentationRect(ow, oh, options_.integerScale);
    const SDL_Rect dest{r.x, r.y, r.w, r.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const bool looks = w == kScreenWidth && (look_ == Look::kScanlines || look_ == Look::kCrt);
    if (looks && look_ == Look::kCrt)
      DrawTube(pixels, w, h, r);
    else
      SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    if (looks && look_ == Look::kScanlines && Mask(r, h))
      SDL_RenderCopy(renderer_, mask_, nullptr, &dest);
    if (overlay) overlay->Draw(r);
    SDL_RenderPresent(renderer_);
  }
  SDL_Renderer* renderer() const override { return renderer_; }
  void Invalidate() override {}  // every Show draws the whole window
  bool waitsForRefresh() const override { return vsync_; }
  std::chrono::microseconds longestShow() const override { return RefreshPeriod(window_); }

 private:
  // The mask multiplied over the picture at `r`: the scanlines' light row
  // by row, or the whole tube's (CrtMask); made again when the size changes.
  bool Mask(const PixelRect& r, int lines) {
    if (mask_ && r.w == maskW_ && r.h == maskH_) return true;
    if (mask_) SDL_DestroyTexture(mask_);
    mask_ = nullptr;
    if (r.w <= 0 || r.h <= 0) return false;
    std::vector<std::uint32_t> pixels;
    int mw = r.w;
    if (look_ == Look::kCrt) {
      pixels = CrtMask(r.w, r.h, lines, kScreenWidth, options_.scanlineStrength);
    } else {
      mw = 1;  // a column, stretched across
      for (const RowLight& l : ScanlineRows(r.h, lines, options_.scanlineStrength)) {
        const auto v = static_cast<std::uint32_t>(std::min(255, l.light()));
        pixels.push_back(0xFF000000u | v * 0x010101u);
      }
    }
    mask_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, mw, r.h);
    if (!mask_) return false;
    SDL_UpdateTexture(mask_, nullptr, pixels.data(), mw * 4);
    SDL_SetTextureBlendMode(mask_, SDL_BLENDMODE_MOD);
    maskW_ = r.w, maskH_ = r.h;
    return true;
  }

  // The tube: the picture and its mask on a slightly curved face, then the
  // picture again, blurred and faint, added over as the phosphor's glow.
  void DrawTube(const std::uint8_t*, int w, int h, const PixelRect& r) {
    if (!glow_) {
      glow_ =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
      if (glow_) {
        SDL_SetTextureScaleMode(glow_, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(glow_, SDL_BLENDMODE_ADD);
        SDL_SetTextureAlphaMod(glow_, 70);
      }
    }
    if (glow_) SDL_UpdateTexture(glow_, nullptr, screen_.pixels(), w * 4);
    if (r.w != meshW_ || r.h != meshH_) Mesh(r);
    auto draw = [&](SDL_Texture* t) {
      if (t)
        SDL_RenderGeometry(renderer_, t, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
    };
    draw(texture_);
    if (Mask(r, h)) draw(mask_);
    draw(glow_);
  }

  // The curved face's grid (CrtGrid) as SDL's vertices.
  void Mesh(const PixelRect& r) {
    std::vector<GridPoint> points;
    CrtGrid(r, 24, points, indices_);
    vertices_.clear();
    for (const GridPoint& p : points) {
      SDL_Vertex vertex{};
      vertex.position = {p.x, p.y};
      vertex.color = {255, 255, 255, 255};
      vertex.tex_coord = {p.u, p.v};
      vertices_.push_back(vertex);
    }
    meshW_ = r.w, meshH_ = r.h;
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  const Options& options_;
  const Look look_ = LookOf(options_);
  PalettedScreen screen_;
  SDL_Texture* glow_ = nullptr;
  SDL_Texture* mask_ = nullptr;
  int maskW_ = 0, maskH_ = 0;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  int meshW_ = 0, meshH_ = 0;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;
  bool vsync_ = false;
};

// Straight into the window's surface, which the display takes without a GPU.
class SurfacePresenter : public Presenter {
 public:
  SurfacePresenter(SDL_Window* window, const Options& options)
      : window_(window), options_(options) {}

  void Show(const std::uint8_t* pixels, int w, int h, Overlay* overlay) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    if (surface != surface_ || surface->w != scaler_.width() || surface->h != scaler_.height()) {
      surface_ = surface;
      std::array<std::uint32_t, 256> colours{};
      const Palette& p = DefaultPalette();
      for (int i = 0; i < 256; ++i)
        colours[i] = SDL_MapRGB(surface->format, p[i].r, p[i].g, p[i].b);
      // The tube's look needs a GPU: drawn here, it is scanlines.
      const Look look = LookOf(options_);
      const bool scanlines = look == Look::kScanlines || look == Look::kCrt;
      scaler_.Reset(surface->w, surface->h, colours, SDL_MapRGB(surface->format, 0, 0, 0),
                    options_.integerScale, scanlines ? options_.scanlineStrength : 0);
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    auto* out = static_cast<std::uint8_t*>(surface->pixels);
    // What the overlay covered last time and covers now is drawn from the
    // picture again, then the overlay over it.
    std::vector<SurfaceScaler::Band> covered = overlaid_;
    overlaid_.clear();
    if (overlay) {
      for (const PixelRect& r : overlay->Places(scaler_.picture()))
        overlaid_.push_back({r.y, r.h, r.x, r.w});
      covered.insert(covered.end(), overlaid_.begin(), overlaid_.end());
    }
    auto rows = scaler_.Draw(pixels, w, h, out, surface->pitch, covered);
    if (overlay && !overlaid_.empty())
      overlay->DrawInto(out, surface->pitch,
                        SDL_MapRGB(surface->format, Overlay::kTextRgb >> 16,
                                   (Overlay::kTextRgb >> 8) & 0xFF, Overlay::kTextRgb & 0xFF),
                        scaler_.picture());
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (rows.empty()) return;
    rects_.clear();
    for (const auto& band : rows) rects_.push_back({band.x, band.first, band.width, band.count});
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }
  void Invalidate() override { scaler_.Invalidate(); }
  SDL_Renderer* renderer() const override { return nullptr; }
  bool waitsForRefresh() const override { return false; }
  std::chrono::microseconds longestShow() const override { return std::chrono::milliseconds(3); }

 private:
  SDL_Window* window_;
  const Options& options_;
  SDL_Surface* surface_ = nullptr;
  SurfaceScaler scaler_;
  std::vector<SurfaceScaler::Band> overlaid_;  // the overlay's places last drawn
  std::vector<SDL_Rect> rects_;
};

}  // namespace

Result<std::unique_ptr<Presenter>> Presenter::Open(SDL_Window* window, const Options& options) {
  using Made = std::unique_ptr<Presenter>;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  auto inSurface = [&]() -> std::unique_ptr<Presenter> {
    // SDL would otherwise put the window's surface on a GL texture again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface && surface->format->BytesPerPixel == 4)
      return std::make_unique<SurfacePresenter>(window, options);
    return nullptr;
  };
  // Blending needs the renderer; our own scaling keeps pixels sharp, or
  // scanlined, only.
  const bool smooth = LookOf(options) == Look::kSmooth;
  SDL_Renderer* renderer = nullptr;
  if (smooth || !SurelyInSoftware(window)) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    // Where the X server offers direct rendering without a GPU behind it,
    // only the renderer itself tells.
    if (renderer && (smooth || !RendersInSoftware(renderer)))
      return Made(std::make_unique<RendererPresenter>(window, renderer, options));
    if (renderer) SDL_DestroyRenderer(renderer);
  }
  if (auto presenter = inSurface()) return Made(std::move(presenter));
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer) return Made(std::make_unique<RendererPresenter>(window, renderer, options));
  return Error{std::string("cannot draw in the window: ") + SDL_GetError() + " (try --headless)"};
}

std::chrono::microseconds RefreshPeriod(SDL_Window* window) {
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 &&
      mode.refresh_rate >= 30 && mode.refresh_rate <= 500)
    return std::chrono::microseconds(1000000 / mode.refresh_rate);
  return std::chrono::microseconds(16667);
}

}  // namespace veltribo
