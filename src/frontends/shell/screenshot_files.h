#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "io/path_text.h"
#include "platform/result.h"
#include "platform/services.h"

namespace veltribo {

// A note in the window fits its smallest picture: at most this many characters.
inline constexpr std::size_t kNoteLength = 48;
// `text` cut to kNoteLength, with "..." where it was cut.
std::string ShortNote(std::string text);

// "veltribo-0001.png" for 1: four digits, more once they run out.
std::string NumberedScreenshotName(int number);

// Saves screens as veltribo-0001.png, veltribo-0002.png, ... in one folder,
// each under the first number from the last one used on whose name no file
// exists yet. An existing file is never replaced, even one that appears while
// a screenshot is being written: the picture is written whole under a
// temporary name and then linked to its number, which fails rather than
// replaces.
class ScreenshotSaver {
 public:
  explicit ScreenshotSaver(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // A folder named in UTF-8, as options name it (on Windows not the code page).
  explicit ScreenshotSaver(const std::string& folder) : folder_(PathOf(folder)) {}

  // The file name saved to.
  Result<std::string> Save(const Screen& screen);
  // Saves and says so: the name on standard output, a failure on standard
  // error; returns the window's short note of it ("SAVED veltribo-0003.png",
  // "NOT SAVED: Permission denied").
  std::string SaveAndTell(const Screen& screen);

  static constexpr int kLastNumber = 99999;

 private:
  std::filesystem::path folder_;
  int next_ = 1;
};

}  // namespace veltribo
