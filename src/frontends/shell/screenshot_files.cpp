#include "frontends/shell/screenshot_files.h"

#include <cerrno>
#include <cstdio>

#include "frontends/config/diagnose.h"
#include "io/image_outputs.h"
#include "io/machine.h"
#include "io/output_file.h"
#include "io/path_text.h"

namespace veltribo {

std::string NumberedScreenshotName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "veltribo-%04d.png", number);
  return name;
}

Result<std::string> ScreenshotSaver::Save(const Screen& screen) {
  VELTRIBO_TRY_KEEP(png, EncodeScreenshot(screen));
  // Written whole under a temporary name beside a number no name holds yet
  // (a file, a folder or a link, even one that points nowhere), then given
  // the first free number.
  auto taken = [&](int number) {
    auto there = TheMachine().StatName(TextOf(folder_ / NumberedScreenshotName(number)));
    return there || (there.error().errnum != ENOENT && there.error().errnum != ENOTDIR);
  };
  while (next_ <= kLastNumber && taken(next_)) ++next_;
  if (next_ > kLastNumber) return Error{"every screenshot number up to 99999 is taken"};
  VELTRIBO_TRY_KEEP(out, OutputFile::Open(TextOf(folder_ / NumberedScreenshotName(next_))));
  out.Write(png);
  for (; next_ <= kLastNumber; ++next_) {
    const std::string name = NumberedScreenshotName(next_);
    VELTRIBO_TRY_KEEP(saved, out.CommitAsNew(TextOf(folder_ / name)));
    if (saved) {
      ++next_;
      return name;
    }
  }
  return Error{"every screenshot number up to 99999 is taken"};
}

std::string ScreenshotSaver::SaveAndTell(const Screen& screen) {
  auto name = Save(screen);
  if (!name) {
    Diagnose(name.message());
    // The system's words, without the file's name: the note is short.
    const std::string& message = name.message();
    const auto colon = message.rfind(": ");
    return ShortNote("NOT SAVED: " +
                     (colon == std::string::npos ? message : message.substr(colon + 2)));
  }
  const std::string shown = folder_ == "." ? *name : TextOf(folder_ / *name);
  std::printf("Saved screenshot %s\n", shown.c_str());
  std::fflush(stdout);
  return ShortNote("SAVED " + *name);
}

std::string ShortNote(std::string text) {
  if (text.size() > kNoteLength) text = text.substr(0, kNoteLength - 3) + "...";
  return text;
}

}  // namespace veltribo
