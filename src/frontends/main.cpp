#include <cstdio>
#include <string>
#include <vector>

#include "frontends/run/options.h"
#include "frontends/run/exit_status.h"
#include "frontends/headless/headless.h"
#if VELTRIBO_HAVE_SDL
#include "frontends/sdl/window.h"
#endif

int main(int argc, char** argv) {
  using namespace veltribo;
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = ParseOptions(args);
  if (auto* e = std::get_if<OptionsError>(&parsed)) {
    std::fprintf(stderr, "veltribo: %s\nTry 'veltribo --help' for more information.\n",
                 e->message.c_str());
    return kExitUsage;
  }
  const Options& options = std::get<Options>(parsed);
  if (options.help) {
    std::fputs(UsageText(), stdout);
    return kExitOk;
  }
  if (options.version) {
    std::printf("veltribo %s\n", VELTRIBO_VERSION);
    return kExitOk;
  }
#if VELTRIBO_HAVE_SDL
  if (!options.headless) return RunWindow(options);
#else
  if (!options.headless) {
    std::fputs("veltribo: built without a window; use --headless\n", stderr);
    return kExitUsage;
  }
#endif
  return RunHeadless(options);
}
