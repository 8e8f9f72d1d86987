#include "frontends/config/settings.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <vector>

#include "formats/key_script.h"
#include "formats/text.h"
#include "frontends/config/option_table.h"
#include "frontends/config/setting_value.h"
#include "frontends/config/text_file.h"
#include "io/machine.h"
#include "io/path_text.h"

namespace veltribo {
namespace {

// A settings file is a few lines; anything larger is not one.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

// A name from the current folder, as written; as given when that folder
// cannot be told.
std::string Absolute(const std::string& name) {
  const std::filesystem::path given = PathOf(name);
  if (given.is_absolute()) return TextOf(given.lexically_normal());
  auto here = TheMachine().CurrentFolder();
  return here ? TextOf((PathOf(*here) / given).lexically_normal()) : name;
}

// A row's line in the settings file.
std::string SettingLine(const OptionEntry& entry, const Options& o) {
  const std::string key(SettingKey(entry));
  return std::visit(
      [&](auto member) -> std::string {
        using T = std::remove_cvref_t<decltype(o.*member)>;
        if constexpr (std::is_same_v<T, bool>) {
          return key + " = " + (o.*member ? "true" : "false") + "\n";
        } else if constexpr (std::is_same_v<T, int>) {
          return key + " = " + std::to_string(o.*member) + "\n";
        } else if constexpr (std::is_same_v<T, std::optional<int>>) {
          return key + " = " + std::to_string((o.*member).value_or(DefaultOf(entry))) + "\n";
        } else if constexpr (std::is_same_v<T, std::string>) {
          if ((o.*member).empty()) return "# " + key + " = " + std::string(entry.example) + "\n";
          // Absolute: a relative folder would be read from the settings file's folder.
          return key + " = " + Quoted(Absolute(o.*member)) + "\n";
        } else if constexpr (std::is_enum_v<T>) {
          return key + " = " + std::string(entry.words[static_cast<std::size_t>(o.*member)]) + "\n";
        } else {
          return {};
        }
      },
      entry.field);
}

}  // namespace

std::string DefaultSettingsPath() {
#ifdef _WIN32
  // Where Windows keeps a program's settings for the player: %APPDATA%.
  const std::string appData = EnvironmentText("APPDATA");
  if (!appData.empty()) return appData + "\\veltribo\\veltribo.conf";
  return {};
#else
  namespace fs = std::filesystem;
  const std::string xdg = EnvironmentText("XDG_CONFIG_HOME");
  // An unset or relative XDG_CONFIG_HOME is to be ignored.
  if (!xdg.empty() && xdg[0] == '/') return (fs::path(xdg) / "veltribo" / "veltribo.conf").string();
  const std::string home = HomeFolder();
  if (!home.empty()) return (fs::path(home) / ".config" / "veltribo" / "veltribo.conf").string();
  return {};
#endif
}

Result<std::string> ReadSettings(const std::string& path, SettingsNeed need, Options* options) {
  const bool passOver = need == SettingsNeed::kMayBePassedOver;
  if (need != SettingsNeed::kMustBeRead) {
    // Missing, the default file is no error; out of reach (a folder that may
    // not be read, a loop of links) it is passed over, but said.
    if (auto there = TheMachine().Stat(path); !there) {
      const int errnum = there.error().errnum;
      if (errnum == ENOENT || errnum == ENOTDIR) return std::string();
      return passOver ? "cannot read settings " + ShownPath(path) + ": " + there.message() +
                            "; going on without them"
                      : std::string();
    }
  }
  const auto text = ReadTextFile(path, kMaxSettingsBytes);
  if (!text) {
    if (!passOver) return Error{"cannot read settings " + text.message()};
    return "cannot read settings " + text.message() + "; going on without them";
  }
  const auto folder = PathOf(path).parent_path();
  std::string_view all = *text;
  // Notepad's "Unicode": said plainly rather than refused line by line.
  if (all.substr(0, 2) == "\xFF\xFE" || all.substr(0, 2) == "\xFE\xFF")
    return Error{ShownPath(path) + ": the file is UTF-16 text; save it as UTF-8"};
  // An editor's byte order mark says only that the file is UTF-8.
  if (all.substr(0, 3) == "\xEF\xBB\xBF") all.remove_prefix(3);
  std::istringstream in{std::string(all)};
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::string where = ShownPath(path) + ":" + std::to_string(number);
    auto fail = [&](const std::string& reason) { return Error{where + ": " + reason}; };
    // Wherever it stands: a name would be cut at it, and no text file holds one.
    if (line.find('\0') != std::string::npos) return fail("a line cannot hold the byte 0");
    std::string_view body = TrimBlanks(line);
    const auto eq = body.find('=');
    const auto hash = body.find('#');
    if (eq == std::string_view::npos || hash < eq) {
      body = TrimBlanks(body.substr(0, hash));
      if (body.empty()) continue;
      return fail("expected 'key = value', got '" + ShownText(body) + "'");
    }
    const std::string_view key = TrimBlanks(body.substr(0, eq));
    std::string_view rest = TrimBlanks(body.substr(eq + 1));
    std::string value;
    if (!rest.empty() && rest.front() == '"') {
      auto unquoted = Unquote(rest);
      if (!unquoted) return fail(unquoted.message());
      value = std::move(unquoted->value);
      rest = TrimBlanks(unquoted->rest);
      if (!rest.empty() && rest.front() != '#')
        return fail("after the closing quote, got '" + ShownText(rest) + "'");
    } else {
      value = TrimBlanks(rest.substr(0, rest.find('#')));
    }
    if (Status applied = ApplySetting(key, value, folder, where, options); !applied)
      return fail(applied.message());
  }
  return std::string();
}

std::string SettingsText(const Options& o) {
  std::vector<const OptionEntry*> rows;
  for (const auto& entry : OptionTable())
    if (entry.group != SettingGroup::kNone) rows.push_back(&entry);
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto* a, const auto* b) { return a->group < b->group; });
  std::string text = "# veltribo settings. Options on the command line win over these.\n";
  for (const auto* row : rows) {
    if (!row->note.empty()) text += "\n" + Expanded(*row, row->note);
    text += SettingLine(*row, o);
  }
  text +=
      "\n"
      "# Extra keys for the game's keys (up, down, left, right, esc), one a line,\n"
      "# e.g. 'bind = w up'. Every other key still reaches the game.\n";
  if (o.bindings.empty()) text += "# bind = w up\n";
  // Quoted where it must be: the key '"' would read back as an open quote.
  for (const auto& b : o.bindings)
    text += "bind = " + Quoted(KeyName(b.from) + " " + KeyName(b.to)) + "\n";
  return text;
}

}  // namespace veltribo
