// Preloaded into the window (LD_PRELOAD) to see it from inside without any
// change to it: when the first frame is presented, how much of the presenting
// thread's CPU goes into the renderer's calls (the display driver's work,
// software OpenGL under Xvfb), which thread runs the passes and when each pass
// ends (the game thread, named veltribo-game, sleeps after every pass). Results go
// to the file named by VELTRIBO_PROBE, mapped shared so the reader sees them
// while the program runs.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <pthread.h>

#include <atomic>
#include <cstring>
#include <cstdint>
#include <cstdlib>

namespace {

struct Probe {
  std::uint64_t firstPresentNs;  // CLOCK_MONOTONIC
  std::uint64_t presents;
  std::uint64_t rendererCpuNs;  // the presenting thread's CPU inside the renderer's calls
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

// Runs a renderer call, charging its CPU to the driver.
template <typename F, typename... A>
int Timed(F real, A... args) {
  const std::uint64_t before = Now(CLOCK_THREAD_CPUTIME_ID);
  const int r = real(args...);
  if (Probe* p = probe()) p->rendererCpuNs += Now(CLOCK_THREAD_CPUTIME_ID) - before;
  return r;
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
  if (Probe* p = probe()) {
    if (p->presents++ == 0) p->firstPresentNs = Now(CLOCK_MONOTONIC);
  }
}

// The game thread sleeps once after every pass until the next one is due:
// the moment it goes to sleep is the end of a pass.
namespace {
bool OnGameThread() {
  thread_local const bool game = [] {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return std::strcmp(name, "veltribo-game") == 0;
  }();
  return game;
}

void PassEnded() {
  Probe* p = probe();
  if (!p || !OnGameThread()) return;
  const std::uint64_t now = Now(CLOCK_MONOTONIC);
  const std::size_t ring = sizeof p->passEndNs / sizeof p->passEndNs[0];
  // A sleep cut short and resumed belongs to the same pass.
  if (p->passes > 0 && now - p->passEndNs[(p->passes - 1) % ring] < 1000000) return;
  p->passThread = static_cast<std::uint64_t>(::syscall(SYS_gettid));
  p->passEndNs[p->passes % ring] = now;
  std::atomic_thread_fence(std::memory_order_release);
  ++p->passes;
}
}  // namespace

int nanosleep(const timespec* req, timespec* rem) {
  static auto real = Real<int (*)(const timespec*, timespec*)>("nanosleep");
  PassEnded();
  return real(req, rem);
}

int clock_nanosleep(clockid_t clock, int flags, const timespec* req, timespec* rem) {
  static auto real = Real<int (*)(clockid_t, int, const timespec*, timespec*)>("clock_nanosleep");
  PassEnded();
  return real(clock, flags, req, rem);
}

}  // extern "C"
