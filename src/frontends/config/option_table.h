#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "frontends/config/options.h"
#include "platform/result.h"

namespace veltribo {

// Where an option's value goes; the member's type says how its text is read.
using OptionField = std::variant<bool Options::*,                          // a flag: no value
                                 int Options::*,                           // whole, low..high
                                 std::optional<int> Options::*,            // the same, or unset
                                 std::optional<std::uint64_t> Options::*,  // a pass number
                                 std::optional<double> Options::*,         // a key script's seed
                                 std::string Options::*,                   // a file or a folder
                                 fm::ChipCore Options::*,                  // one of the row's words
                                 Look Options::*>;                         // the same

// The block of the settings file an option is saved in, in the file's order;
// kNone: command line only.
enum class SettingGroup { kNone, kWindow, kSound, kData, kScreenshots, kFlights, kKeys };

// One option: the command line, --help, the settings file and the range all
// come from its row. In `help` and `note`, {low}, {high} and {default} stand
// for the row's range and default.
struct OptionEntry {
  std::string_view name = {};      // "--scale"; in the settings file without the dashes
  std::string_view argument = {};  // "N", "FILE", "DIR"; "" for a flag
  OptionField field;
  std::string_view help = {};     // --help's lines, the later ones indented under the first
  int low = 0, high = 0;          // the range of a whole number
  std::optional<int> unset = {};  // what an unset optional<int> means
  SettingGroup group = SettingGroup::kNone;
  std::string_view note = {};     // the settings file's comment, on one row of a group
  std::string_view example = {};  // shown commented out when an unset path or number is saved
  std::span<const std::string_view> words = {};  // a word's choices, in its enumeration's order
};

std::span<const OptionEntry> OptionTable();

// The row of a command-line option ("--scale", or "-h"), or of a setting ("scale").
const OptionEntry* FindOption(std::string_view arg);
const OptionEntry* FindSetting(std::string_view key);

std::string_view SettingKey(const OptionEntry& entry);
int DefaultOf(const OptionEntry& entry);
std::string Expanded(const OptionEntry& entry, std::string_view text);
// The settings file's comment before a group's block, with its row's figures.
std::string GroupNote(SettingGroup group);

// A whole number of the row's range; `who` opens the refusal ("--scale", "'scale'").
Result<int> WholeIn(const OptionEntry& entry, std::string_view value, std::string_view who);
// The place of `value` among the row's words; the refusal as WholeIn's.
Result<int> WordIn(const OptionEntry& entry, std::string_view value, std::string_view who);

}  // namespace veltribo
