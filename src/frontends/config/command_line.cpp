#include "frontends/config/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "formats/text.h"
#include "frontends/config/diagnose.h"
#include "frontends/config/exit_status.h"
#include "frontends/config/player_state.h"
#include "frontends/config/settings.h"
#include "io/path_text.h"

namespace veltribo {
namespace {

int Refuse(const std::string& message, bool hint) {
  Diagnose(message);
  if (hint) Diagnose("try 'veltribo --help' for more information.");
  return kExitUsage;
}

// The remembered settings, or none when they cannot be read (said).
RememberedSettings ReadRemembered() {
  const std::string path = DefaultStatePath();
  if (path.empty()) return {};
  auto read = ReadRememberedSettings(path);
  if (!read) {
    Diagnose(read.message() + "; going on without them");
    return {};
  }
  return *read;
}

// Prints on standard output: kExitOk once the text has reached it, else the
// reason. Unbuffered (stdbuf -o0), the write itself fails, not the flush, so
// the reason is taken from whichever did.
int Print(const std::string& text, const char* what) {
  errno = 0;
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kExitOk;
  const int error = errno != 0 ? errno : EIO;
  Diagnose(Error::FromErrno(error, std::string("cannot write ") + what).message);
  return kExitFatal;
}

int WriteSettings(const std::string& path, bool named, const Options& options) {
  if (path.empty()) return Refuse(std::string(kNoSettingsFile), false);
  // Only the game's own settings folder is made, never the folders above it
  // (a mistyped XDG_CONFIG_HOME would become a tree); a folder named on the
  // command line must be there already.
  if (Status saved = SaveSettings(path, options, !named); !saved) {
    Diagnose(saved.message());
    return kExitFatal;
  }
  // Its name as messages show names: a control character in it is escaped.
  return Print(ShownPath(path) + "\n", "the settings file's name");
}

}  // namespace

std::optional<int> ReadCommandLine(const std::vector<std::string>& args, std::string_view version,
                                   Options* options) {
  // Once for --help and --config, then again over the settings file's values.
  auto first = ParseOptions(args);
  if (!first) return Refuse(first.message(), true);
  const Options& given = *first;
  if (given.help) {
    return Print(UsageText(), "the help");
  }
  if (given.version) {
    return Print("veltribo " + std::string(version) + "\n", "the version");
  }
  const bool named = !given.configFile.empty();
  if (given.configFile == "-" && given.keysFile == "-")
    return Refuse("--config - and --keys - cannot both read standard input", true);
  const std::string path = named ? given.configFile : DefaultSettingsPath();
  Options settings;
  if (!path.empty()) {
    const SettingsNeed need = !named              ? SettingsNeed::kMayBePassedOver
                              : given.writeConfig ? SettingsNeed::kMayBeMissing
                                                  : SettingsNeed::kMustBeRead;
    auto read = ReadSettings(path, need, &settings);
    if (!read) return Refuse(read.message(), false);
    if (!read->empty()) Diagnose(*read);
  }
  // What the player changed in the window and did not save, over the
  // settings file and under the command line: only where a window opens, so
  // that no headless output (the volume of --wav) and no saved file depends
  // on it.
  if (!given.headless && !given.writeConfig) ApplyRemembered(ReadRemembered(), &settings);
  auto parsed = ParseOptions(args, std::move(settings));
  // --mute given now is no device at all, whatever F8 left remembered.
  if (parsed && given.mute) parsed->startMuted = false;
  if (!parsed) return Refuse(parsed.message(), true);
  *options = std::move(*parsed);
  options->configFile = path;  // the settings read, an input no output may replace
  if (options->writeConfig) return WriteSettings(path, named, *options);
  return std::nullopt;
}

}  // namespace veltribo
