#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "frontends/config/options.h"
#include "platform/result.h"

namespace veltribo {

// One line of the settings file: its value's syntax and what it sets.

// An environment variable in UTF-8, or empty; the player's home folder.
std::string EnvironmentText(const char* name);
std::string HomeFolder();

// A value in double quotes, with \" \\ and \xNN inside, as SettingsText
// writes one that would not read back bare. `text` starts at the quote; `rest`
// is what follows the closing one.
struct Unquoted {
  std::string value;
  std::string_view rest;
};
Result<Unquoted> Unquote(std::string_view text);
// A value as it reads back: bare where it can be, else quoted.
std::string Quoted(std::string_view value);

// One `key = value` line into *o: the options of the table with a settings
// group, and bind. `folder` is the settings file's, for relative folders;
// `where` ("FILE:LINE") is kept with the data folder it sets.
Status ApplySetting(std::string_view key, std::string_view value,
                    const std::filesystem::path& folder, const std::string& where, Options* o);

}  // namespace veltribo
