#include "frontends/config/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "formats/text.h"
#include "frontends/config/diagnose.h"
#include "frontends/config/exit_status.h"
#include "frontends/config/settings.h"
#include "io/atomic_file.h"
#include "io/machine.h"
#include "io/path_text.h"

namespace veltribo {
namespace {

int Refuse(const std::string& message, bool hint) {
  Diagnose(message);
  if (hint) Diagnose("try 'veltribo --help' for more information.");
  return kExitUsage;
}

#ifdef _WIN32
constexpr const char* kNoSettingsFile = "no settings file: set APPDATA, or name one with --config";
#else
constexpr const char* kNoSettingsFile =
    "no settings file: set HOME or XDG_CONFIG_HOME, or name one with --config";
#endif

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
  if (path.empty()) return Refuse(kNoSettingsFile, false);
  // Only the game's own settings folder is made, never the folders above it
  // (a mistyped XDG_CONFIG_HOME would become a tree); a folder named on the
  // command line must be there already.
  const auto folder = PathOf(path).parent_path();
  if (!named && !folder.empty()) {
    const std::string own = TextOf(folder);
    if (Status made = TheMachine().MakeFolder(own); !made && made.error().errnum != EEXIST) {
      const std::string what = "cannot make the settings folder " + ShownPath(own);
      Diagnose(made.error().errnum == ENOENT
                   ? what + ": the folder " + ShownPath(TextOf(folder.parent_path())) +
                         " does not exist"
                   : made.error().Of(what).message);
      return kExitFatal;
    }
  }
#ifdef _WIN32
  // Lines for Notepad, which older Windows shows as one line without CR.
  std::string text;
  for (const char c : SettingsText(options)) text += c == '\n' ? "\r\n" : std::string(1, c);
#else
  const std::string text = SettingsText(options);
#endif
  if (Status written =
          WriteWholeFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
      !written) {
    Diagnose(written.message());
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
  auto parsed = ParseOptions(args, std::move(settings));
  if (!parsed) return Refuse(parsed.message(), true);
  *options = std::move(*parsed);
  options->configFile = path;  // the settings read, an input no output may replace
  if (options->writeConfig) return WriteSettings(path, named, *options);
  return std::nullopt;
}

}  // namespace veltribo
