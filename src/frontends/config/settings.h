#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/config/options.h"
#include "platform/result.h"

namespace veltribo {

// The player's settings file: $XDG_CONFIG_HOME/veltribo/veltribo.conf, or
// ~/.config/veltribo/veltribo.conf; "" when neither variable is set. On
// Windows: %APPDATA%\veltribo\veltribo.conf.
std::string DefaultSettingsPath();
// Why there is none.
#ifdef _WIN32
inline constexpr std::string_view kNoSettingsFile =
    "no settings file: set APPDATA, or name one with --config";
#else
inline constexpr std::string_view kNoSettingsFile =
    "no settings file: set HOME or XDG_CONFIG_HOME, or name one with --config";
#endif

// A settings file is a few lines; anything larger is not one.
inline constexpr std::size_t kMaxSettingsBytes = 1 << 20;

// What a settings file that is not there, or cannot be read, is.
enum class SettingsNeed {
  kMustBeRead,      // an error (--config FILE)
  kMayBeMissing,    // no error when missing (--config FILE --write-config)
  kMayBePassedOver  // nor when out of reach or unreadable: passed over, and said (the default file)
};

// Reads `key = value` lines ('#' starts a comment) into *options: the options
// of the table with a settings group (option_table.h), and bind. A value may
// be double-quoted, with \" \\ and \xNN inside (for a '#', a line break or
// blanks at its ends). Anything wrong in the file is "FILE:LINE: reason".
// Returns what to say when the file was passed over, else "".
Result<std::string> ReadSettings(const std::string& path, SettingsNeed need, Options* options);

// A settings file's text, read as ReadSettings reads the file at `path`
// (whose folder relative folders are taken from).
Status ParseSettingsText(std::string_view text, const std::string& path, Options* options);

// The settings of `options` as a commented settings file.
std::string SettingsText(const Options& options);

// The text's lines ended as this system's text files end them: CR LF on
// Windows, for Notepad.
std::string NativeLines(std::string_view text);

// The settings file `existing` (the text of the file at `path`) holding the
// settings of `options`, changed no more than that takes: a line whose value
// differs gets the value as SettingsText writes it, its own comment kept (a
// setting now unset is commented out); a setting the file lacks is added
// after its group's lines, or in a block of its own at the end, unless it
// holds its default; bind lines are kept, changed, dropped or added the same
// way. Every other byte stays: comments, blank lines, the order, a byte
// order mark, CR LF lines (which added lines take too).
std::string UpdatedSettingsText(std::string_view existing, const Options& options,
                                const std::string& path);

// Saves the settings of `options` at `path`: an existing file through
// UpdatedSettingsText (refused when it does not read as settings, so that
// none of it is lost), anything else (a new file, a device) as SettingsText
// writes it, with CR LF lines on Windows. `makeFolder`: the file's own folder
// is made when missing, never the folders above it.
Status SaveSettings(const std::string& path, const Options& options, bool makeFolder);

}  // namespace veltribo
