#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "formats/palette.h"
#include "platform/byte_sink.h"
#include "platform/result.h"
#include "platform/services.h"

namespace veltribo {

// The run's picture files: a screen as an indexed PNG (--screenshot, F12)
// and the flight as an animated GIF (--gif). A build without image files
// (VELTRIBO_IMAGE_FILES off: the page, which has neither libpng nor giflib)
// compiles the variant that refuses them, as files it cannot write.

// The screen as a 320x200 8-bit indexed PNG carrying the default palette.
Result<std::vector<std::uint8_t>> EncodeScreenshot(const Screen& screen);
Status WriteScreenshot(const std::string& path, const Screen& screen);

// A recording of the game's screen at 35 frames a second (every second pass at
// 70): frame k is the screen after pass 2k, frame 0 the screen after start-up.
// Seven frames last 2, 3, 3, 3, 3, 3, 3 hundredths, so frame k starts at
// exactly k/35 of a second, rounded down to the hundredth.
class ScreenRecording {
 public:
  ScreenRecording();
  ~ScreenRecording();
  ScreenRecording(const ScreenRecording&) = delete;
  ScreenRecording& operator=(const ScreenRecording&) = delete;

  static int DelayOf(std::uint64_t frame);

  // Writes the header into `sink`, which must outlive the recording.
  Status Open(ByteSink& sink, int width, int height, const Palette& palette);
  // The screen after `pass` (0: start-up); odd passes are skipped.
  void AfterPass(std::uint64_t pass, std::span<const std::uint8_t> pixels);
  Status Close();
  bool isOpen() const;

 private:
  struct Film;
  std::unique_ptr<Film> film_;
};

}  // namespace veltribo
