#pragma once

#include <optional>
#include <string>

#include "frontends/config/options.h"

namespace veltribo {

// The player's settings file: $XDG_CONFIG_HOME/veltribo/veltribo.conf, or
// ~/.config/veltribo/veltribo.conf; "" when neither variable is set. On
// Windows: %APPDATA%\veltribo\veltribo.conf.
std::string DefaultSettingsPath();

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

// The settings of `options` as a commented settings file.
std::string SettingsText(const Options& options);

}  // namespace veltribo
