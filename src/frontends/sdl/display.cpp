#include "frontends/sdl/display.h"

#include <SDL.h>

#include <optional>
#include <string_view>

#include "formats/text.h"
#include "frontends/sdl/quiet_stderr.h"
#include "frontends/shell/presentation.h"

namespace veltribo {
namespace {

bool FitWithoutWindowManager(SDL_Window* window);
// The window's size before it took the whole screen (the program has one window).
SDL_Point windowedSize{};

// Why the driver SDL chose shows nothing, or nothing if it shows windows.
std::optional<std::string> NoDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver ? driver : "";
  if (driver && name != "offscreen" && name != "dummy") return std::nullopt;
  if (const char* asked = SDL_getenv("SDL_VIDEODRIVER"); asked && *asked)
    return "SDL_VIDEODRIVER is " + ShownText(asked);
  const char* display = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) return "DISPLAY is not set";
  if (display && *display) return "cannot connect to the display " + ShownText(display);
  return "cannot connect to the Wayland display " + ShownText(wayland);
}

}  // namespace

Status StartVideo() {
  auto none = [](const std::string& reason) {
    return Error{"no display to open a window on (" + reason +
                 "); use --headless to run without one"};
  };
  {
    QuietStandardError quiet;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return none(SDL_GetError());
  }
  if (auto why = NoDisplay()) return none(*why);
  return {};
}

Result<SDL_Window*> OpenWindow(const Options& options) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window =
      SDL_CreateWindow(WindowTitle(false), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       320 * options.scale, 240 * options.scale, flags);
  if (!window)
    return Error{std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)"};
  windowedSize = {320 * options.scale, 240 * options.scale};
  if (options.fullscreen) FitWithoutWindowManager(window);
  return window;
}

void ToggleFullscreen(SDL_Window* window) {
  const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!full) SDL_GetWindowSize(window, &windowedSize.x, &windowedSize.y);
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Out of the whole screen, SDL takes the window's size to be the screen's
  // until a manager says otherwise: it is given its own again.
  if (FitWithoutWindowManager(window) && full)
    SDL_SetWindowSize(window, windowedSize.x, windowedSize.y);
}

void SetWindowScale(SDL_Window* window, int scale) {
  windowedSize = {320 * scale, 240 * scale};
  if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP))
    SDL_SetWindowSize(window, windowedSize.x, windowedSize.y);
}

}  // namespace veltribo

#if defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>  // last: Xlib defines macros such as Status and None
#include <dlfcn.h>

#include <cstdio>
#endif

namespace veltribo {
namespace {

// Into or out of the whole screen, SDL takes the window to be the screen's
// size (or its own again) and lays the picture out for that, but on X only
// a window manager makes it so: without one the window would keep its size
// and show a corner of the picture. There the window is given the place and
// size SDL takes it to have. A manager owns the WM_Sn selection (ICCCM).
// Whether there is none.
bool FitWithoutWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
  // SDL has loaded libX11 already; the calls go on SDL's own connection.
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return false;
  bool unmanaged = false;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using SelectionOwner = Window (*)(Display*, Atom);
  using MoveResize = int (*)(Display*, Window, int, int, unsigned, unsigned);
  using Flush = int (*)(Display*);
  const auto intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
  const auto owner = reinterpret_cast<SelectionOwner>(dlsym(x11, "XGetSelectionOwner"));
  const auto moveResize = reinterpret_cast<MoveResize>(dlsym(x11, "XMoveResizeWindow"));
  const auto flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
  Display* display = wm.info.x11.display;
  if (intern && owner && moveResize && flush) {
    char name[32];
    std::snprintf(name, sizeof name, "WM_S%d", DefaultScreen(display));
    const Atom selection = intern(display, name, False);
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    unmanaged = owner(display, selection) == 0;
    if (unmanaged && w > 0 && h > 0) {
      moveResize(display, wm.info.x11.window, x, y, static_cast<unsigned>(w),
                 static_cast<unsigned>(h));
      flush(display);
    }
  }
  dlclose(x11);
  return unmanaged;
#else
  (void)window;
  return false;
#endif
}

}  // namespace
}  // namespace veltribo
