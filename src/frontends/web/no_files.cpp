// The page takes its pictures from the canvas (F12) and never names a
// screenshot or a GIF file, so the run's PNG and GIF writers, and libpng and
// giflib with them, stay out of the browser build. A run here is never given
// such a file; were it, it would refuse it, as a file it cannot write.
#include "frontends/run/screenshot.h"
#include "io/gif_writer.h"

namespace veltribo {

Status WriteScreenshot(const std::string& path, const Screen&) {
  return Error{path + ": no screenshot files in the browser"};
}

GifWriter::~GifWriter() = default;

Status GifWriter::Open(ByteSink&, int, int, const Palette&) {
  return Error{"no GIF files in the browser"};
}

Status GifWriter::Close() { return {}; }

void ScreenRecording::AfterPass(std::uint64_t, std::span<const std::uint8_t>) {}

}  // namespace veltribo
