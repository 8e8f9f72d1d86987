#include "frontends/config/diagnose.h"

#include <cstdio>
#include <string>

namespace veltribo {

void Diagnose(std::string_view message) {
  // One write, so that lines from two threads never interleave.
  const std::string line = "veltribo: " + std::string(message) + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace veltribo
