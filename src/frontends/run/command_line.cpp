#include "frontends/run/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "frontends/run/exit_status.h"
#include "frontends/run/settings.h"
#include "io/atomic_file.h"

namespace veltribo {
namespace {

int Refuse(const std::string& message, bool hint) {
  std::fprintf(stderr, "veltribo: %s\n", message.c_str());
  if (hint) std::fputs("veltribo: try 'veltribo --help' for more information.\n", stderr);
  return kExitUsage;
}

// What was printed on standard output reached it, or the reason it did not.
int Written(const char* what) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kExitOk;
  std::fprintf(stderr, "veltribo: cannot write %s: %s\n", what,
               std::strerror(errno != 0 ? errno : EIO));
  return kExitFatal;
}

int WriteSettings(const std::string& path, bool named, const Options& options) {
  if (path.empty()) return Refuse("no settings file: set HOME or XDG_CONFIG_HOME, or name one with --config", false);
  std::error_code ec;
  // Only the game's own settings folder is made; a folder named on the
  // command line must be there already.
  const auto folder = std::filesystem::path(path).parent_path();
  if (!named && !folder.empty()) std::filesystem::create_directories(folder, ec);
  const std::string text = SettingsText(options);
  if (Status written =
          WriteWholeFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
      !written) {
    std::fprintf(stderr, "veltribo: %s\n", written.message().c_str());
    return kExitFatal;
  }
  std::printf("%s\n", path.c_str());
  return kExitOk;
}

}  // namespace

std::optional<int> ReadCommandLine(const std::vector<std::string>& args, std::string_view version,
                                   Options* options) {
  // Once for --help and --config, then again over the settings file's values.
  auto first = ParseOptions(args);
  if (!first) return Refuse(first.message(), true);
  const Options& given = *first;
  if (given.help) {
    std::fputs(UsageText().c_str(), stdout);
    return Written("the help");
  }
  if (given.version) {
    std::printf("veltribo %.*s\n", static_cast<int>(version.size()), version.data());
    return Written("the version");
  }
  const bool named = !given.configFile.empty();
  if (given.configFile == "-" && given.keysFile == "-")
    return Refuse("--config - and --keys - cannot both read standard input", true);
  const std::string path = named ? given.configFile : DefaultSettingsPath();
  Options settings;
  if (!path.empty()) {
    std::string warning;
    if (Status read = ReadSettings(path, named && !given.writeConfig, &settings, named ? nullptr : &warning); !read)
      return Refuse(read.message(), false);
    if (!warning.empty()) std::fprintf(stderr, "veltribo: %s\n", warning.c_str());
  }
  auto parsed = ParseOptions(args, std::move(settings));
  if (!parsed) return Refuse(parsed.message(), true);
  *options = std::move(*parsed);
  options->configFile = path;  // the settings read, an input no output may replace
  if (options->writeConfig) return WriteSettings(path, named, *options);
  return std::nullopt;
}

}  // namespace veltribo
