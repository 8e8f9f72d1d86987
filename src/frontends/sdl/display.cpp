#include "frontends/sdl/display.h"

#include <SDL.h>

#include <optional>
#include <string_view>

#include "formats/text.h"
#include "frontends/sdl/quiet_stderr.h"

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

bool StartVideo(std::string* reason) {
  {
    QuietStandardError quiet;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      *reason = SDL_GetError();
      return false;
    }
  }
  if (auto why = NoDisplay()) {
    *reason = *why;
    return false;
  }
  return true;
}

}  // namespace veltribo
