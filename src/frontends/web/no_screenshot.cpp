// The page takes its pictures from the canvas (F12) and never names a
// screenshot file, so the run's PNG writer, and libpng with it, stay out of
// the browser build.
#include "frontends/run/screenshot.h"

namespace veltribo {

bool WriteScreenshot(const std::string& path, const Screen&, std::string* error) {
  *error = path + ": no screenshot files in the browser";
  return false;
}

}  // namespace veltribo
