#include "frontends/run/settings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <vector>

#include "formats/key_script.h"
#include "formats/text.h"
#include "frontends/run/option_table.h"
#include "frontends/run/text_file.h"

namespace veltribo {
namespace {

// A settings file is a few lines; anything larger is not one.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

std::optional<bool> Boolean(std::string_view v) {
  if (v == "true" || v == "yes" || v == "on" || v == "1") return true;
  if (v == "false" || v == "no" || v == "off" || v == "0") return false;
  return std::nullopt;
}

// The game's own keys: what a binding may stand for.
constexpr std::string_view kGameKeys[] = {"up", "down", "left", "right", "esc"};

// The settings file's reading of a row's value: true/false for flags, and a
// folder taken from where the settings file is.
std::optional<std::string> ApplyRow(const OptionEntry& entry, std::string_view key,
                                    std::string_view value, const std::filesystem::path& folder,
                                    Options* o) {
  return std::visit(
      [&](auto member) -> std::optional<std::string> {
        using T = std::remove_cvref_t<decltype(o->*member)>;
        if constexpr (std::is_same_v<T, bool>) {
          const auto b = Boolean(value);
          if (!b)
            return "'" + std::string(key) + "' needs true or false, not '" + ShownText(value) + "'";
          o->*member = *b;
        } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::optional<int>>) {
          auto n = WholeIn(entry, value, "'" + std::string(key) + "'");
          if (!n) return n.message();
          o->*member = *n;
        } else if constexpr (std::is_same_v<T, std::string>) {
          if (value.empty()) return "'" + std::string(key) + "' needs a folder";
          std::filesystem::path dir(value);
          const char* home = std::getenv("HOME");
          if (value.substr(0, 2) == "~/" && home && *home)
            dir = std::filesystem::path(home) / value.substr(2);
          // A relative folder is taken from where the settings file is.
          else if (dir.is_relative())
            dir = folder / dir;
          o->*member = dir.lexically_normal().string();
        } else {
          return "'" + std::string(key) + "' is not a setting";  // no such row is in a group
        }
        return std::nullopt;
      },
      entry.field);
}

// One `key = value` line into *o; the reason when it is wrong.
std::optional<std::string> Apply(std::string_view key, std::string_view value,
                                 const std::filesystem::path& folder, Options* o) {
  if (const OptionEntry* entry = FindSetting(key)) return ApplyRow(*entry, key, value, folder, o);
  if (key == "bind") {
    const auto space = value.find_first_of(" \t");
    const std::string_view from = value.substr(0, space);
    const std::string_view to =
        space == std::string_view::npos ? "" : TrimBlanks(value.substr(space));
    const auto fromKey = KeyFromName(from);
    if (!fromKey)
      return "'bind' needs a key and a game key ('bind = w up'), got '" + ShownText(value) + "'";
    bool gameKey = false;
    for (auto k : kGameKeys) gameKey = gameKey || to == k;
    if (!gameKey)
      return "'bind' can give up, down, left, right or esc, not '" + ShownText(to) + "'";
    for (const auto& b : o->bindings)
      if (b.from == *fromKey) return "'" + ShownText(from) + "' is bound twice";
    o->bindings.push_back({*fromKey, *KeyFromName(to)});
    return std::nullopt;
  }
  return "unknown setting '" + ShownText(key) + "'";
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
          return key + " = " + o.*member + "\n";
        } else {
          return {};
        }
      },
      entry.field);
}

}  // namespace

std::string DefaultSettingsPath() {
  namespace fs = std::filesystem;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // An unset or relative XDG_CONFIG_HOME is to be ignored.
  if (xdg && *xdg == '/') return (fs::path(xdg) / "veltribo" / "veltribo.conf").string();
  const char* home = std::getenv("HOME");
  if (home && *home) return (fs::path(home) / ".config" / "veltribo" / "veltribo.conf").string();
  return {};
}

Status ReadSettings(const std::string& path, bool mustExist, Options* options) {
  std::error_code ec;
  if (!mustExist && !std::filesystem::exists(path, ec)) return {};
  const auto text = ReadTextFile(path, kMaxSettingsBytes);
  if (!text) return Error{"cannot read settings " + text.message()};
  const auto folder = std::filesystem::path(path).parent_path();
  std::istringstream in(*text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::string_view body = line;
    if (const auto hash = body.find('#'); hash != std::string_view::npos)
      body = body.substr(0, hash);
    body = TrimBlanks(body);
    if (body.empty()) continue;
    auto fail = [&](const std::string& reason) {
      return Error{ShownPath(path) + ":" + std::to_string(number) + ": " + reason};
    };
    const auto eq = body.find('=');
    if (eq == std::string_view::npos)
      return fail("expected 'key = value', got '" + ShownText(body) + "'");
    if (auto reason =
            Apply(TrimBlanks(body.substr(0, eq)), TrimBlanks(body.substr(eq + 1)), folder, options))
      return fail(*reason);
  }
  return {};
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
  for (const auto& b : o.bindings) {
    std::string to = KeyName(b.to);
    text += "bind = " + KeyName(b.from) + " " + to + "\n";
  }
  return text;
}

}  // namespace veltribo
