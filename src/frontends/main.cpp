#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "frontends/headless/headless.h"
#include "frontends/run/command_line.h"
#include "frontends/run/stop_signals.h"
#include "frontends/run/window_module.h"

int main(int argc, char** argv) {
  using namespace veltribo;
  // A closed standard descriptor would be taken by the next file opened (a
  // display's socket, an output) and written into by mistake: hold it on
  // /dev/null instead.
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) < 0)
      return 1;
  InstallStopSignals();
  Options options;
  if (auto done = ReadCommandLine({argv + 1, argv + argc}, VELTRIBO_VERSION, &options)) return *done;
  if (!options.headless) return RunWindowModule(options, VELTRIBO_VERSION);
  return RunHeadless(options);
}
