#pragma once

#include <optional>
#include <string>

#include "frontends/run/options.h"

namespace veltribo {

// The player's settings file: $XDG_CONFIG_HOME/veltribo/veltribo.conf, or
// ~/.config/veltribo/veltribo.conf; "" when neither variable is set.
std::string DefaultSettingsPath();

// Reads `key = value` lines ('#' starts a comment) into *options: the options
// of the table with a settings group (option_table.h), and bind. A value may
// be double-quoted, with \" \\ and \xNN inside (for a '#', a line break or
// blanks at its ends). A missing file is no error unless mustExist; one that
// cannot be reached or read then is passed over with the reason in *warning;
// anything else wrong is "FILE:LINE: reason".
Status ReadSettings(const std::string& path, bool mustExist, Options* options,
                    std::string* warning = nullptr);

// The settings of `options` as a commented settings file.
std::string SettingsText(const Options& options);

}  // namespace veltribo
