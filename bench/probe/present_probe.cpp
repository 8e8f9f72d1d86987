// Preloaded into the window (LD_PRELOAD) to see it from inside without any
// change to it: when the first frame is presented, how much CPU goes into the
// display calls (the renderer's, software OpenGL under Xvfb, or the update of
// the window's surface), which thread runs the passes and when each pass ends
// (seen as its line of --trace being written: run the window with
// --trace /dev/null, which is written through at the end of every pass).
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
  Timed(
      [](SDL_Renderer* x) {
        real(x);
        return 0;
      },
      r);
  Presented();
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* w, const SDL_Rect* rects, int n) {
  static auto real =
      Real<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  const int result = Timed(real, w, rects, n);
  Presented();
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
