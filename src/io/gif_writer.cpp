#include "io/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace veltribo {
namespace {

int WriteToSink(GifFileType* gif, const GifByteType* bytes, int length) {
  static_cast<ByteSink*>(gif->UserData)->Write({bytes, static_cast<std::size_t>(length)});
  return length;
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

GifWriter::~GifWriter() {
  if (gif_) {
    int ignored = 0;
    EGifCloseFile(gif_, &ignored);
  }
}

Status GifWriter::Open(ByteSink& sink, int width, int height, const Palette& palette) {
  width_ = width;
  height_ = height;
  frames_ = 0;
  error_.reset();
  int gifError = 0;
  gif_ = EGifOpen(&sink, &WriteToSink, &gifError);
  if (!gif_) return Error{GifErrorString(gifError)};
  EGifSetGifVersion(gif_, true);
  GifColorType colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  ColorMapObject* map = GifMakeMapObject(256, colours);
  const bool ok = map && EGifPutScreenDesc(gif_, width, height, 8, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  if (!ok) Fail(gif_->Error);
  // Loop for ever, as a picture in a page is expected to.
  static const GifByteType kLoop[] = {1, 0, 0};
  if (!error_ &&
      (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
       EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK ||
       EGifPutExtensionBlock(gif_, 3, kLoop) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK))
    Fail(gif_->Error);
  shown_.assign(static_cast<std::size_t>(width) * height, 0);
  return {};
}

void GifWriter::Fail(int gifError) {
  if (!error_) error_ = Error{GifErrorString(gifError)};
}

void GifWriter::AddFrame(std::span<const std::uint8_t> pixels, int centiseconds) {
  if (!gif_ || error_) return;
  if (!PutFrame(pixels, centiseconds)) Fail(gif_->Error);
  ++frames_;
}

bool GifWriter::PutFrame(std::span<const std::uint8_t> pixels, int centiseconds) {
  // No transparency inside the rectangle: the star field moves as a whole,
  // so unchanged pixels are mostly the black the frame paints with anyway.
  const Rect r =
      frames_ == 0 ? Rect{0, 0, width_, height_} : ChangedRect(shown_, pixels, width_, height_);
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

Status GifWriter::Close() {
  if (!gif_) return Error{"no GIF is open"};
  int gifError = 0;
  if (EGifCloseFile(gif_, &gifError) != GIF_OK) Fail(gifError);
  gif_ = nullptr;
  if (error_) return *error_;
  return {};
}

}  // namespace veltribo
