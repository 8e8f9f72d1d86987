#include "io/image_outputs.h"

#include "formats/text.h"

#if VELTRIBO_IMAGE_FILES
#include "io/gif_writer.h"
#include "io/png_io.h"
#endif

namespace veltribo {

int ScreenRecording::DelayOf(std::uint64_t frame) {
  // Frame k starts at floor(20k/7) hundredths: the 3s and the 2 add up to
  // exactly 0.2 s per seven frames, so the film never drifts from the game.
  const std::uint64_t k = frame % 7;
  return static_cast<int>(20 * (k + 1) / 7 - 20 * k / 7);
}

#if VELTRIBO_IMAGE_FILES

struct ScreenRecording::Film {
  GifWriter gif;
};

Result<std::vector<std::uint8_t>> EncodeScreenshot(const Screen& screen) {
  return EncodeIndexedPng(kScreenWidth, kScreenHeight, screen.pixels, DefaultPalette());
}

Status WriteScreenshot(const std::string& path, const Screen& screen) {
  return WriteIndexedPng(path, kScreenWidth, kScreenHeight, screen.pixels, DefaultPalette());
}

Status ScreenRecording::Open(ByteSink& sink, int width, int height, const Palette& palette) {
  return film_->gif.Open(sink, width, height, palette);
}

void ScreenRecording::AfterPass(std::uint64_t pass, std::span<const std::uint8_t> pixels) {
  if (!film_->gif.isOpen() || pass % 2 != 0) return;
  film_->gif.AddFrame(pixels, DelayOf(pass / 2));
}

Status ScreenRecording::Close() { return film_->gif.Close(); }
bool ScreenRecording::isOpen() const { return film_->gif.isOpen(); }

#else  // no image files: the run refuses them before it starts

struct ScreenRecording::Film {};

Result<std::vector<std::uint8_t>> EncodeScreenshot(const Screen&) {
  return Error{"no PNG files in this build"};
}

Status WriteScreenshot(const std::string& path, const Screen&) {
  return Error{"cannot write " + ShownPath(path) + ": no screenshot files in this build"};
}

Status ScreenRecording::Open(ByteSink&, int, int, const Palette&) {
  return Error{"no GIF files in this build"};
}

void ScreenRecording::AfterPass(std::uint64_t, std::span<const std::uint8_t>) {}
Status ScreenRecording::Close() { return {}; }
bool ScreenRecording::isOpen() const { return false; }

#endif

ScreenRecording::ScreenRecording() : film_(std::make_unique<Film>()) {}
ScreenRecording::~ScreenRecording() = default;

}  // namespace veltribo
