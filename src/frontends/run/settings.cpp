#include "frontends/run/settings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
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

// The keys the window keeps for itself, with any modifier: binding them
// would do nothing. (Pause has no name a binding could use.)
bool WindowKeeps(const std::string& key) {
  const std::string written = KeyName(key);
  std::string_view name = written;
  for (std::string_view mod : {"shift-", "ctrl-", "alt-"})
    if (name.substr(0, mod.size()) == mod) name.remove_prefix(mod.size());
  for (std::string_view own : {"f1", "f8", "f9", "f10", "f11", "f12"})
    if (name == own) return true;
  return false;
}

// A value in double quotes, with \" \\ and \xNN inside, as SettingsText
// writes one that would not read back bare. `text` starts at the quote; *rest
// is what follows the closing one. The reason when it is malformed.
std::optional<std::string> Unquote(std::string_view text, std::string* value, std::string_view* rest) {
  value->clear();
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      *rest = text.substr(i + 1);
      return std::nullopt;
    }
    if (c != '\\') {
      *value += c;
      continue;
    }
    if (++i >= text.size()) break;
    if (text[i] == '"' || text[i] == '\\') {
      *value += text[i];
    } else if (text[i] == 'x' && i + 2 < text.size()) {
      unsigned byte = 0;
      auto [p, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, byte, 16);
      if (ec != std::errc() || p != text.data() + i + 3) return "'\\x' needs two hexadecimal digits";
      if (byte == 0) return "a value cannot hold the byte 0";
      *value += static_cast<char>(byte);
      i += 2;
    } else {
      return "unknown escape '\\" + ShownText(text.substr(i, 1)) + "' (use \\\", \\\\ or \\xNN)";
    }
  }
  return "the value's closing quote is missing";
}

// A value as it reads back: bare where it can be, else quoted.
std::string Quoted(std::string_view value) {
  bool bare = !value.empty() && value.front() != ' ' && value.front() != '\t' &&
              value.back() != ' ' && value.back() != '\t' && value.front() != '"';
  for (const char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '#' || c == '"' || u < 0x20 || u == 0x7F) bare = false;
  }
  if (bare) return std::string(value);
  std::string out = "\"";
  for (const char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The game's own keys: what a binding may stand for.
constexpr std::string_view kGameKeys[] = {"up", "down", "left", "right", "esc"};

// The settings file's reading of a row's value: true/false for flags, and a
// folder taken from where the settings file is.
std::optional<std::string> ApplyRow(const OptionEntry& entry, std::string_view key,
                                    std::string_view value, const std::filesystem::path& folder,
                                    const std::string& where, Options* o) {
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
          if (member == &Options::dataDir) o->dataFrom = where;
        } else {
          return "'" + std::string(key) + "' is not a setting";  // no such row is in a group
        }
        return std::nullopt;
      },
      entry.field);
}

// One `key = value` line into *o; the reason when it is wrong.
std::optional<std::string> Apply(std::string_view key, std::string_view value,
                                 const std::filesystem::path& folder, const std::string& where,
                                 Options* o) {
  if (const OptionEntry* entry = FindSetting(key))
    return ApplyRow(*entry, key, value, folder, where, o);
  if (key == "bind") {
    const auto space = value.find_first_of(" \t");
    const std::string_view from = value.substr(0, space);
    const std::string_view to =
        space == std::string_view::npos ? "" : TrimBlanks(value.substr(space));
    const auto fromKey = KeyFromName(from);
    if (!fromKey)
      return "'bind' needs a key and a game key ('bind = w up'), got '" + ShownText(value) + "'";
    if (WindowKeeps(*fromKey))
      return "'" + ShownText(from) +
             "' is the window's own key: F1, F8 to F12 and Pause never reach the game";
    if (fromKey->find_first_not_of('\0') == std::string::npos)
      return "'" + ShownText(from) + "' is no key: the keyboard never gives it";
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
          // Absolute: a relative folder would be read from the settings file's folder.
          std::error_code ec;
          const auto absolute = std::filesystem::absolute(o.*member, ec).lexically_normal();
          return key + " = " + Quoted(ec ? o.*member : absolute.string()) + "\n";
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

Status ReadSettings(const std::string& path, bool mustExist, Options* options,
                    std::string* warning) {
  std::error_code ec;
  if (!mustExist) {
    // Missing, the default file is no error; out of reach (a folder that may
    // not be read, a loop of links) it is passed over, but said.
    const bool there = std::filesystem::exists(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
      if (warning) *warning = "cannot read settings " + ShownPath(path) + ": " + ec.message() + "; going on without them";
      return {};
    }
    if (!there) return {};
  }
  const auto text = ReadTextFile(path, kMaxSettingsBytes);
  if (!text) {
    if (mustExist || !warning) return Error{"cannot read settings " + text.message()};
    *warning = "cannot read settings " + text.message() + "; going on without them";
    return {};
  }
  const auto folder = std::filesystem::path(path).parent_path();
  std::string_view all = *text;
  // An editor's byte order mark says only that the file is UTF-8.
  if (all.substr(0, 3) == "\xEF\xBB\xBF") all.remove_prefix(3);
  std::istringstream in{std::string(all)};
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::string where = ShownPath(path) + ":" + std::to_string(number);
    auto fail = [&](const std::string& reason) { return Error{where + ": " + reason}; };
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
      if (auto bad = Unquote(rest, &value, &rest)) return fail(*bad);
      rest = TrimBlanks(rest);
      if (!rest.empty() && rest.front() != '#')
        return fail("after the closing quote, got '" + ShownText(rest) + "'");
    } else {
      value = TrimBlanks(rest.substr(0, rest.find('#')));
    }
    if (auto reason = Apply(key, value, folder, where, options)) return fail(*reason);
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
