// Preloaded into the window (LD_PRELOAD) to see it from inside without any
// change to it: when the first frame is presented, how much CPU goes into the
// display calls (the renderer's, software OpenGL under Xvfb, or the update of
// the window's surface), which thread runs the passes and when each pass ends
// (seen as its line of --trace being written: run the window with
// --trace /dev/null, which is written through at the end of every pass).
// With VELTRIBO_PROBE_WATCH=X,Y,W,H (window pixels) it also times each
// present that changes that part of the window, once the present has
// returned (for the window's surface SDL has then synced with the X server):
// how long a key takes to reach the picture (bench/window_keys.sh).
// Results go to the file named by VELTRIBO_PROBE, mapped shared so the reader
// sees them while the program runs.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Probe {
  std::uint64_t firstPresentNs;  // CLOCK_MONOTONIC
  std::uint64_t presents;
  std::uint64_t rendererCpuNs;  // CPU inside the display calls
  std::uint64_t passThread;     // tid
  std::uint64_t passes;
  std::uint64_t passEndNs[1 << 16];  // ring, CLOCK_MONOTONIC
  std::uint64_t changes;             // presents that changed the watched part
  std::uint64_t changeNs[1 << 12];   // ring, CLOCK_MONOTONIC, after the present
};

Probe* probe() {
  static Probe* p = [] {
    const char* path = std::getenv("VELTRIBO_PROBE");
    if (!path) return static_cast<Probe*>(nullptr);
    const int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::ftruncate(fd, sizeof(Probe)) != 0) return static_cast<Probe*>(nullptr);
    void* m = ::mmap(nullptr, sizeof(Probe), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    return m == MAP_FAILED ? nullptr : static_cast<Probe*>(m);
  }();
  return p;
}

std::uint64_t Now(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u + static_cast<std::uint64_t>(t.tv_nsec);
}

// The real function behind one of ours. SDL comes in with the window module,
// loaded locally, so RTLD_NEXT does not see it; it is found by its own name,
// already loaded by the time the window calls it.
template <typename F>
F Real(const char* name) {
  if (void* next = dlsym(RTLD_NEXT, name)) return reinterpret_cast<F>(next);
  void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
  return reinterpret_cast<F>(sdl != nullptr ? dlsym(sdl, name) : nullptr);
}

// Runs a display call, charging its CPU to the driver.
template <typename F, typename... A>
int Timed(F real, A... args) {
  const std::uint64_t before = Now(CLOCK_THREAD_CPUTIME_ID);
  const int r = real(args...);
  if (Probe* p = probe()) p->rendererCpuNs += Now(CLOCK_THREAD_CPUTIME_ID) - before;
  return r;
}

void Presented() {
  if (Probe* p = probe()) {
    if (p->presents++ == 0) p->firstPresentNs = Now(CLOCK_MONOTONIC);
  }
}

// The watched part of the window, if any.
struct Watch {
  SDL_Rect rect{};
  bool on = false;
  std::uint64_t last = 0;  // FNV-1a of its pixels at the last present
};
Watch& watch() {
  static Watch w = [] {
    Watch made;
    if (const char* watch = std::getenv("VELTRIBO_PROBE_WATCH"))
      made.on = std::sscanf(watch, "%d,%d,%d,%d", &made.rect.x, &made.rect.y, &made.rect.w,
                            &made.rect.h) == 4 &&
                made.rect.w > 0 && made.rect.h > 0;
    return made;
  }();
  return w;
}

std::uint64_t Hash(const std::uint8_t* pixels, int pitch, int rowBytes, int rows) {
  std::uint64_t h = 1469598103934665603u;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < rowBytes; ++x) h = (h ^ pixels[y * pitch + x]) * 1099511628211u;
  return h;
}

// Whether the watched part now differs from the last present's.
bool Changed(std::uint64_t now) {
  Watch& w = watch();
  const bool changed = now != w.last;
  w.last = now;
  return changed;
}

void ChangeShown() {
  Probe* p = probe();
  if (!p) return;
  p->changeNs[p->changes % (sizeof p->changeNs / sizeof p->changeNs[0])] = Now(CLOCK_MONOTONIC);
  std::atomic_thread_fence(std::memory_order_release);
  ++p->changes;
}

void PassEnded() {
  Probe* p = probe();
  if (!p) return;
  const std::size_t ring = sizeof p->passEndNs / sizeof p->passEndNs[0];
  p->passThread = static_cast<std::uint64_t>(::syscall(SYS_gettid));
  p->passEndNs[p->passes % ring] = Now(CLOCK_MONOTONIC);
  std::atomic_thread_fence(std::memory_order_release);
  ++p->passes;
}

}  // namespace

extern "C" {

int SDL_UpdateTexture(SDL_Texture* t, const SDL_Rect* r, const void* pixels, int pitch) {
  static auto real =
      Real<int (*)(SDL_Texture*, const SDL_Rect*, const void*, int)>("SDL_UpdateTexture");
  return Timed(real, t, r, pixels, pitch);
}

int SDL_RenderClear(SDL_Renderer* r) {
  static auto real = Real<int (*)(SDL_Renderer*)>("SDL_RenderClear");
  return Timed(real, r);
}

int SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d) {
  static auto real = Real<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*)>(
      "SDL_RenderCopy");
  return Timed(real, r, t, s, d);
}

void SDL_RenderPresent(SDL_Renderer* r) {
  static auto real = Real<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  static auto read =
      Real<int (*)(SDL_Renderer*, const SDL_Rect*, Uint32, void*, int)>("SDL_RenderReadPixels");
  bool changed = false;
  if (watch().on) {
    static std::uint8_t pixels[1 << 22];
    const SDL_Rect& rect = watch().rect;
    if (rect.w * rect.h * 4 <= static_cast<int>(sizeof pixels) &&
        read(r, &rect, SDL_PIXELFORMAT_ARGB8888, pixels, rect.w * 4) == 0)
      changed = Changed(Hash(pixels, rect.w * 4, rect.w * 4, rect.h));
  }
  Timed(
      [](SDL_Renderer* x) {
        real(x);
        return 0;
      },
      r);
  Presented();
  if (changed) ChangeShown();
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* w, const SDL_Rect* rects, int n) {
  static auto real =
      Real<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  const int result = Timed(real, w, rects, n);
  Presented();
  SDL_Surface* surface = watch().on ? SDL_GetWindowSurface(w) : nullptr;
  const SDL_Rect& rect = watch().rect;
  if (surface && surface->format->BytesPerPixel == 4 && rect.x + rect.w <= surface->w &&
      rect.y + rect.h <= surface->h &&
      Changed(Hash(
          static_cast<const std::uint8_t*>(surface->pixels) + rect.y * surface->pitch + rect.x * 4,
          surface->pitch, rect.w * 4, rect.h)))
    ChangeShown();
  return result;
}

// A trace streamed to a pipe or device (--trace /dev/null) is written at the
// end of each pass, starting with the pass's line: one write a pass.
ssize_t write(int fd, const void* data, size_t size) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
  if (size > 8 && std::memcmp(data, "{\"pass\":", 8) == 0) PassEnded();
  return real(fd, data, size);
}

}  // extern "C"
