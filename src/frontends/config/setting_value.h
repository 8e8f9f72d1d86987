#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/config/options.h"
#include "platform/result.h"

namespace veltribo {

struct OptionEntry;

// One line of the settings file: its value's syntax and what it sets.

// A line as the settings file is read: `key = value`, a comment or blank.
struct SettingsLine {
  bool setting = false;  // false: a blank line or only a comment
  std::string_view key;
  std::string value;  // its quotes undone
  // Where the value's text stands in the line (its quotes included): a
  // comment after it is the line's own.
  std::size_t valueBegin = 0, valueEnd = 0;
};
// The reason a line is no setting ("expected 'key = value', got ...").
Result<SettingsLine> ParseSettingsLine(std::string_view line);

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

// A row's value as the settings file writes it; nullopt when unset (an
// empty folder, a number whose unset means no figure), which is written
// commented out.
std::optional<std::string> SettingValueText(const OptionEntry& entry, const Options& o);
// The row's line as SettingsText writes it ("scale = 3\n", "# data = EXAMPLE\n").
std::string SettingLine(const OptionEntry& entry, const Options& o);
// Whether `a` and `b` hold the same value of the row, an unset number the
// same as its default.
bool SameSetting(const OptionEntry& entry, const Options& a, const Options& b);

// The comment over the bind lines, and a binding's value: quoted where it
// must be (the key '"' would read back as an open quote).
inline constexpr std::string_view kBindNote =
    "# Extra keys for the game's keys (up, down, left, right, esc), one a line,\n"
    "# e.g. 'bind = w up'. Every other key still reaches the game.\n";
std::string BindValueText(const KeyBinding& binding);

// One `key = value` line into *o: the options of the table with a settings
// group, and bind. `folder` is the settings file's, for relative folders;
// `where` ("FILE:LINE") is kept with the data folder it sets.
Status ApplySetting(std::string_view key, std::string_view value,
                    const std::filesystem::path& folder, const std::string& where, Options* o);

}  // namespace veltribo
