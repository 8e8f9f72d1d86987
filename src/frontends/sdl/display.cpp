#include "frontends/sdl/display.h"

#include <SDL.h>

#include <optional>
#include <string_view>

#include "formats/text.h"
#include "frontends/sdl/quiet_stderr.h"
#include "frontends/shell/presentation.h"

namespace veltribo {
namespace {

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
  return window;
}

void ToggleFullscreen(SDL_Window* window) {
  const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace veltribo
