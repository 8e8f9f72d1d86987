#include "io/gif_writer.h"

#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace veltribo {
namespace {

int WriteToFile(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* f = static_cast<std::FILE*>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), f));
}

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

// The smallest rectangle holding every pixel that differs; an unchanged
// screen still needs an image in the file, so it gets one pixel.
Rect ChangedRect(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                 int width, int height) {
  int top = height, bottom = -1, left = width, right = -1;
  for (int y = 0; y < height; ++y) {
    const auto* a = before.data() + static_cast<std::size_t>(y) * width;
    const auto* b = after.data() + static_cast<std::size_t>(y) * width;
    if (std::memcmp(a, b, static_cast<std::size_t>(width)) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    int x0 = 0;
    while (a[x0] == b[x0]) ++x0;
    int x1 = width - 1;
    while (a[x1] == b[x1]) --x1;
    left = std::min(left, x0);
    right = std::max(right, x1);
  }
  if (bottom < 0) return {0, 0, 1, 1};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

GifWriter::~GifWriter() { Abandon(); }

bool GifWriter::Open(const std::string& path, int width, int height, const Palette& palette,
                     std::string* error) {
  Abandon();
  path_ = path;
  tempPath_ = path + ".part-" + std::to_string(::getpid());
  width_ = width;
  height_ = height;
  frames_ = 0;
  failed_ = false;
  problem_.clear();
  file_ = std::fopen(tempPath_.c_str(), "wb");
  if (!file_) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  int gifError = 0;
  gif_ = EGifOpen(file_, &WriteToFile, &gifError);
  if (!gif_) {
    *error = "cannot write " + path + ": " + GifErrorString(gifError);
    Abandon();
    return false;
  }
  EGifSetGifVersion(gif_, true);
  GifColorType colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  ColorMapObject* map = GifMakeMapObject(256, colours);
  const bool ok = map && EGifPutScreenDesc(gif_, width, height, 8, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  if (!ok) Fail(gif_->Error);
  // Loop for ever, as a picture in a page is expected to.
  static const GifByteType kLoop[] = {1, 0, 0};
  if (!failed_ &&
      (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
       EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK ||
       EGifPutExtensionBlock(gif_, 3, kLoop) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK))
    Fail(gif_->Error);
  shown_.assign(static_cast<std::size_t>(width) * height, 0);
  return true;
}

void GifWriter::Fail(int gifError) {
  if (failed_) return;
  failed_ = true;
  problem_ = gifError == E_GIF_ERR_WRITE_FAILED && errno != 0 ? std::strerror(errno)
                                                             : GifErrorString(gifError);
}

void GifWriter::AddFrame(std::span<const std::uint8_t> pixels, int centiseconds) {
  if (!gif_ || failed_) return;
  if (!PutFrame(pixels, centiseconds)) Fail(gif_->Error);
  ++frames_;
}

bool GifWriter::PutFrame(std::span<const std::uint8_t> pixels, int centiseconds) {
  // No transparency inside the rectangle: the star field moves as a whole,
  // so unchanged pixels are mostly the black the frame paints with anyway.
  const Rect r = frames_ == 0 ? Rect{0, 0, width_, height_}
                              : ChangedRect(shown_, pixels, width_, height_);
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;  // each frame paints over the last
  gcb.UserInputFlag = false;
  gcb.DelayTime = centiseconds;
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType ext[4];
  const auto extLength = EGifGCBToExtension(&gcb, ext);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extLength), ext) != GIF_OK)
    return false;
  if (EGifPutImageDesc(gif_, r.left, r.top, r.width, r.height, false, nullptr) != GIF_OK)
    return false;
  row_.resize(static_cast<std::size_t>(r.width));
  for (int y = r.top; y < r.top + r.height; ++y) {
    const auto at = static_cast<std::size_t>(y) * width_ + r.left;
    std::copy_n(pixels.data() + at, r.width, row_.data());
    std::copy_n(pixels.data() + at, r.width, shown_.data() + at);
    if (EGifPutLine(gif_, row_.data(), r.width) != GIF_OK) return false;
  }
  return true;
}

bool GifWriter::Close(std::string* error) {
  if (!gif_) {
    *error = "no GIF file is open";
    return false;
  }
  errno = 0;
  int gifError = 0;
  // Given a writing function, the library leaves the file to us to check.
  if (EGifCloseFile(gif_, &gifError) != GIF_OK) Fail(gifError);
  gif_ = nullptr;
  bool ok = !failed_ && std::fflush(file_) == 0 && std::ferror(file_) == 0;
  if (!failed_ && !ok) problem_ = std::strerror(errno);
  if (std::fclose(file_) != 0 && ok) {
    ok = false;
    problem_ = std::strerror(errno);
  }
  file_ = nullptr;
  if (ok && std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    ok = false;
    problem_ = std::strerror(errno);
  }
  if (!ok) {
    std::remove(tempPath_.c_str());
    *error = "cannot write " + path_ + (problem_.empty() ? "" : ": " + problem_);
  }
  tempPath_.clear();
  return ok;
}

void GifWriter::Abandon() {
  if (gif_) {
    int ignored = 0;
    EGifCloseFile(gif_, &ignored);
    gif_ = nullptr;
  }
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
    std::remove(tempPath_.c_str());
  }
  tempPath_.clear();
}

int ScreenRecording::DelayOf(std::uint64_t frame) {
  // Frame k starts at floor(20k/7) hundredths: the 3s and the 2 add up to
  // exactly 0.2 s per seven frames, so the film never drifts from the game.
  const std::uint64_t k = frame % 7;
  return static_cast<int>(20 * (k + 1) / 7 - 20 * k / 7);
}

void ScreenRecording::AfterPass(std::uint64_t pass, std::span<const std::uint8_t> pixels) {
  if (!gif_.isOpen() || pass % 2 != 0) return;
  gif_.AddFrame(pixels, DelayOf(pass / 2));
}

}  // namespace veltribo
