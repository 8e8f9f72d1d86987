#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/palette.h"
#include "platform/byte_sink.h"
#include "platform/result.h"

struct GifFileType;

namespace veltribo {

// An animated GIF of indexed frames in one fixed palette, so every frame is
// kept exactly, pixel for pixel. Frames are streamed to the sink as they come
// (an output file keeps the old file until it is committed), so a long flight
// costs no memory.
class GifWriter {
 public:
  GifWriter() = default;
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // Writes the header into `sink`, which must outlive the writer.
  Status Open(ByteSink& sink, int width, int height, const Palette& palette);
  // Appends a frame shown for `centiseconds`. The first frame is stored whole,
  // every later one as the smallest rectangle holding all changed pixels.
  void AddFrame(std::span<const std::uint8_t> pixels, int centiseconds);
  // Writes the trailer. An error if the library failed since Open; the sink
  // keeps its own write errors.
  Status Close();

  bool isOpen() const { return gif_ != nullptr; }
  std::uint64_t frames() const { return frames_; }

 private:
  bool PutFrame(std::span<const std::uint8_t> pixels, int centiseconds);
  void Fail(int gifError);

  GifFileType* gif_ = nullptr;
  std::optional<Error> error_;  // the first failure
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> shown_;  // what a viewer shows after the last frame
  std::vector<std::uint8_t> row_;
  std::uint64_t frames_ = 0;
};

}  // namespace veltribo
