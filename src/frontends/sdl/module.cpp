// The window as a module of its own, loaded only when a window is opened, so
// that the headless runner never maps SDL and the libraries it pulls in.
#include "frontends/run/window_module.h"
#include "frontends/sdl/window.h"

extern "C" __attribute__((visibility("default"))) int VELTRIBO_WINDOW_ENTRY(
    const veltribo::Options* options, const char* version) {
  // Built from another tree, the options may not be laid out alike.
  if (std::string_view(version) != VELTRIBO_VERSION) return veltribo::kWindowModuleMismatch;
  return veltribo::RunWindow(*options);
}
