#include "frontends/run/window_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frontends/config/diagnose.h"
#include "frontends/config/exit_status.h"
#include "io/machine.h"

#define VELTRIBO_STR2(x) #x
#define VELTRIBO_STR(x) VELTRIBO_STR2(x)

namespace veltribo {

int RunWindowModule(const Options& options, std::string_view version) {
  namespace fs = std::filesystem;
  const fs::path exe = ProgramPath();
  std::vector<fs::path> candidates;
  if (!exe.empty()) {
    candidates.push_back(exe.parent_path() / "veltribo-window.so");
    candidates.push_back(exe.parent_path() / ".." / "lib" / "games" / "veltribo" /
                         "veltribo-window.so");
  }
  std::string reasons;
  for (const auto& path : candidates) {
    // The module itself is opened by the dynamic loader, which takes a name
    // and maps the file; only whether it is there is asked of the machine.
    if (!TheMachine().Stat(path.string())) continue;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      reasons = ::dlerror();
      continue;
    }
    using Entry = int (*)(const Options*, const char*);
    auto entry = reinterpret_cast<Entry>(::dlsym(module, VELTRIBO_STR(VELTRIBO_WINDOW_ENTRY)));
    if (!entry) {
      reasons = path.string() + ": not a veltribo window module";
      continue;
    }
    const std::string v(version);
    const int status = entry(&options, v.c_str());
    if (status == kWindowModuleMismatch) {
      reasons = path.string() + ": built for another version of veltribo";
      continue;
    }
    // Left loaded: SDL may still have handlers registered until the process exits.
    return status;
  }
  if (reasons.empty()) {
    reasons = "veltribo-window.so not found";
    if (!candidates.empty())
      reasons += " in " + candidates[0].parent_path().string() + " or " +
                 candidates[1].parent_path().lexically_normal().string();
  }
  Diagnose("cannot open a window: " + reasons + "; use --headless to run without one");
  return kExitFatal;
}

}  // namespace veltribo
