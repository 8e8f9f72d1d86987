#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "formats/palette.h"

struct GifFileType;

namespace veltribo {

// An animated GIF of indexed frames in one fixed palette, so every frame is
// kept exactly, pixel for pixel. Frames are streamed to a temporary file
// beside the target as they come and renamed into place on Close, so a long
// flight costs no memory and a failed one leaves no partial file.
class GifWriter {
 public:
  GifWriter() = default;
  ~GifWriter();  // abandons an unclosed file
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // False and *error ("cannot write PATH: reason") when the file cannot be made.
  bool Open(const std::string& path, int width, int height, const Palette& palette,
            std::string* error);
  // Appends a frame shown for `centiseconds`. The first frame is stored whole,
  // every later one as the smallest rectangle holding all changed pixels.
  void AddFrame(std::span<const std::uint8_t> pixels, int centiseconds);
  // Writes the trailer and gives the file its name. False and *error if
  // anything since Open failed; the target is then left as it was.
  bool Close(std::string* error);
  void Abandon();

  bool isOpen() const { return gif_ != nullptr; }
  std::uint64_t frames() const { return frames_; }

 private:
  bool PutFrame(std::span<const std::uint8_t> pixels, int centiseconds);
  void Fail(int gifError);

  GifFileType* gif_ = nullptr;
  std::FILE* file_ = nullptr;
  std::string path_, tempPath_, problem_;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> shown_;  // what a viewer shows after the last frame
  std::vector<std::uint8_t> row_;
  std::uint64_t frames_ = 0;
  bool failed_ = false;
};

// A recording of the game's screen at 35 frames a second (every second pass at
// 70): frame k is the screen after pass 2k, frame 0 the screen after start-up.
// Seven frames last 2, 3, 3, 3, 3, 3, 3 hundredths, so frame k starts at
// exactly k/35 of a second, rounded down to the hundredth.
class ScreenRecording {
 public:
  static int DelayOf(std::uint64_t frame);

  bool Open(const std::string& path, int width, int height, const Palette& palette,
            std::string* error) {
    return gif_.Open(path, width, height, palette, error);
  }
  // The screen after `pass` (0: start-up); odd passes are skipped.
  void AfterPass(std::uint64_t pass, std::span<const std::uint8_t> pixels);
  bool Close(std::string* error) { return gif_.Close(error); }
  bool isOpen() const { return gif_.isOpen(); }

 private:
  GifWriter gif_;
};

}  // namespace veltribo
