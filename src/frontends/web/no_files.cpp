// The page takes its pictures from the canvas (F12) and never names a
// screenshot or a GIF file, so the run's PNG and GIF writers, and libpng and
// giflib with them, stay out of the browser build. A run here is never given
// such a file; were it, it would refuse to start, as for a file it cannot write.
#include "frontends/run/screenshot.h"
#include "io/gif_writer.h"

namespace veltribo {

bool WriteScreenshot(const std::string& path, const Screen&, std::string* error) {
  *error = path + ": no screenshot files in the browser";
  return false;
}

GifWriter::~GifWriter() = default;

bool GifWriter::Open(const std::string& path, int, int, const Palette&, std::string* error) {
  *error = "cannot write " + path + ": no GIF files in the browser";
  return false;
}

bool GifWriter::Close(std::string*) { return true; }

void ScreenRecording::AfterPass(std::uint64_t, std::span<const std::uint8_t>) {}

}  // namespace veltribo
