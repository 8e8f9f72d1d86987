/*
 * Reads and writes the values of the settings file, one line at a time. ParseSettingsLine splits a
 * line into key and value, with Unquote undoing the escapes, and ApplySetting then stores the
 * value in an Options through the key's row in the option table, or adds a key binding. The other
 * way, SettingValueText and SettingLine turn an Options back into text, with Quoted adding quotes
 * where the reader needs them. SameSetting compares two Options on one row by the same rule for
 * unset numbers as the writer uses.
 */
#include "frontends/config/setting_value.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "formats/key_script.h"
#include "formats/text.h"
#include "frontends/config/option_table.h"
#include "io/machine.h"
#include "io/path_text.h"

namespace veltribo {

// An unset variable and an empty one both give "", so a caller need only test for that. On Windows
// the name is widened char by char, which is right for ASCII names only.
std::string EnvironmentText(const char* name) {
#ifdef _WIN32
  // The narrow environment is in the system's code page: the wide one, as UTF-8.
  const std::wstring wide(name, name + std::strlen(name));
  const wchar_t* value = _wgetenv(wide.c_str());
  return value ? Narrow(value, std::wcslen(value)) : std::string();
#else
  const char* value = std::getenv(name);
  return value ? value : std::string();
#endif
}

std::string HomeFolder() {
#ifdef _WIN32
  return EnvironmentText("USERPROFILE");
#else
  return EnvironmentText("HOME");
#endif
}

// `text` must start with the opening quote, which is skipped unchecked. The rest returned is a
// view into `text`, and ParseSettingsLine relies on that to work out where the value ended. For
// example, "a\"b" # x gives the value a"b and the rest ' # x'.
Result<Unquoted> Unquote(std::string_view text) {
  std::string value;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') return Unquoted{std::move(value), text.substr(i + 1)};
    if (c != '\\') {
      value += c;
      continue;
    }
    // A backslash at the very end escapes nothing, so it ends in the refusal for a missing closing
    // quote.
    if (++i >= text.size()) break;
    if (text[i] == '"' || text[i] == '\\') {
      value += text[i];
    } else if (text[i] == 'x') {
      unsigned byte = 0;
      const bool two = i + 2 < text.size();  // the line may end after one digit
      auto [p, ec] = two ? std::from_chars(text.data() + i + 1, text.data() + i + 3, byte, 16)
                         : std::from_chars_result{nullptr, std::errc::invalid_argument};
      // from_chars is content with a single digit, as in \x4g, so `p` must also have reached the
      // end of the pair.
      if (ec != std::errc() || p != text.data() + i + 3)
        return Error{"'\\x' needs two hexadecimal digits"};
      if (byte == 0) return Error{"a value cannot hold the byte 0"};
      value += static_cast<char>(byte);
      // `i` stood on the 'x' and now stands on the second digit; the loop's own step goes past it.
      i += 2;
    } else {
      return Error{"unknown escape '\\" + ShownText(text.substr(i, 1)) +
                   "' (use \\\", \\\\ or \\xNN)"};
    }
  }
  return Error{"the value's closing quote is missing"};
}

std::string Quoted(std::string_view value) {
  // Bare text must survive ParseSettingsLine, which trims blanks at the ends, cuts at '#' and
  // takes a leading quote as the start of a quoted value. A backslash alone needs no quotes, as
  // escapes are undone only inside them: C:\games stays as it is, while a#1 becomes "a#1". The
  // empty() test comes first because front() and back() need a character.
  bool bare = !value.empty() && value.front() != ' ' && value.front() != '\t' &&
              value.back() != ' ' && value.back() != '\t' && value.front() != '"';
  for (const char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '#' || c == '"' || u < 0x20 || u == 0x7F) bare = false;
  }
  if (bare) return std::string(value);
  std::string out = "\"";
  for (const char c : value) {
    // Where char is signed, a byte from 0x80 up would be negative and pass for a control
    // character; the cast keeps UTF-8 text unescaped.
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

// A blank line or a comment is no error: it comes back with `setting` false, which callers must
// test before using the key. Whether the key exists is left to ApplySetting.
Result<SettingsLine> ParseSettingsLine(std::string_view line) {
  // Wherever it stands: a name would be cut at it, and no text file holds one.
  if (line.find('\0') != std::string_view::npos) return Error{"a line cannot hold the byte 0"};
  SettingsLine parsed;
  std::string_view body = TrimBlanks(line);
  const auto eq = body.find('=');
  const auto hash = body.find('#');
  // npos is the largest value, so a line without '#' never passes `hash < eq`. In "# scale = 3"
  // the '#' comes first, the text before it is empty, and the line counts as a comment; "mute # =
  // x" is refused.
  if (eq == std::string_view::npos || hash < eq) {
    body = TrimBlanks(body.substr(0, hash));
    if (body.empty()) return parsed;
    return Error{"expected 'key = value', got '" + ShownText(body) + "'"};
  }
  parsed.setting = true;
  parsed.key = TrimBlanks(body.substr(0, eq));
  std::string_view rest = TrimBlanks(body.substr(eq + 1));
  // Both offsets count from the start of `line` as given, not of the trimmed body, and take in a
  // quoted value's quotes. In "scale = 3  # big" they are 8 and 9.
  parsed.valueBegin = static_cast<std::size_t>(rest.data() - line.data());
  if (!rest.empty() && rest.front() == '"') {
    VELTRIBO_TRY_KEEP(unquoted, Unquote(rest));
    parsed.value = std::move(unquoted.value);
    parsed.valueEnd = static_cast<std::size_t>(unquoted.rest.data() - line.data());
    rest = TrimBlanks(unquoted.rest);
    if (!rest.empty() && rest.front() != '#')
      return Error{"after the closing quote, got '" + ShownText(rest) + "'"};
  } else {
    // The first '#' ends an unquoted value even with no blank before it: "a#b" reads as "a".
    const std::string_view value = TrimBlanks(rest.substr(0, rest.find('#')));
    parsed.value = value;
    parsed.valueEnd = parsed.valueBegin + value.size();
  }
  return parsed;
}

namespace {

// A name from the current folder, as written; as given when that folder
// cannot be told.
std::string Absolute(const std::string& name) {
  const std::filesystem::path given = PathOf(name);
  // lexically_normal works on the text alone, so the folder need not exist and links are not
  // followed: from /games, "shots/../pics" gives /games/pics.
  if (given.is_absolute()) return TextOf(given.lexically_normal());
  auto here = TheMachine().CurrentFolder();
  return here ? TextOf((PathOf(*here) / given).lexically_normal()) : name;
}

}  // namespace

// No text means there is nothing to save, and SettingLine then writes the row's example behind a
// '#'.
std::optional<std::string> SettingValueText(const OptionEntry& entry, const Options& o) {
  return std::visit(
      [&](auto member) -> std::optional<std::string> {
        using T = std::remove_cvref_t<decltype(o.*member)>;
        if constexpr (std::is_same_v<T, bool>) {
          return o.*member ? "true" : "false";
        } else if constexpr (std::is_same_v<T, int>) {
          return std::to_string(o.*member);
        } else if constexpr (std::is_same_v<T, std::optional<int>>) {
          // A row that says what unset means is written with that number: if it is 80, an unset
          // member gives "80". Without one, unset gives no text.
          const auto n = entry.unset ? (o.*member).value_or(*entry.unset) : o.*member;
          if (!n) return std::nullopt;
          return std::to_string(*n);
        } else if constexpr (std::is_same_v<T, std::string>) {
          if ((o.*member).empty()) return std::nullopt;
          // Absolute: a relative folder would be read from the settings file's folder.
          return Quoted(Absolute(o.*member));
        } else if constexpr (std::is_enum_v<T>) {
          return std::string(entry.words[static_cast<std::size_t>(o.*member)]);
        } else {
          return std::nullopt;  // no such row is in a group
        }
      },
      entry.field);
}

std::string SettingLine(const OptionEntry& entry, const Options& o) {
  const std::string key(SettingKey(entry));
  if (const auto value = SettingValueText(entry, o)) return key + " = " + *value + "\n";
  return "# " + key + " = " + std::string(entry.example) + "\n";
}

std::string BindValueText(const KeyBinding& b) {
  // A key name with '#' in it would otherwise be cut off there when the line is read back.
  return Quoted(KeyName(b.from) + " " + KeyName(b.to));
}

bool SameSetting(const OptionEntry& entry, const Options& a, const Options& b) {
  return std::visit(
      [&](auto member) {
        using T = std::remove_cvref_t<decltype(a.*member)>;
        if constexpr (std::is_same_v<T, std::optional<int>>) {
          // Unset and the number it stands for are the same setting, as both are written alike;
          // with 80 for unset, an explicit 80 is no change.
          if (entry.unset)
            return (a.*member).value_or(*entry.unset) == (b.*member).value_or(*entry.unset);
        }
        return a.*member == b.*member;
      },
      entry.field);
}

namespace {

std::optional<bool> Boolean(std::string_view v) {
  // Exact, lower case words only: "True" is refused by the caller.
  if (v == "true" || v == "yes" || v == "on" || v == "1") return true;
  if (v == "false" || v == "no" || v == "off" || v == "0") return false;
  return std::nullopt;
}

// The keys the window keeps for itself, with any modifier: binding them
// would do nothing. (Pause has no name a binding could use.)
bool WindowKeeps(const std::string& key) {
  // The modifiers are taken off the name in this order, each at most once, so "ctrl-f9" is checked
  // as "f9".
  const std::string written = KeyName(key);
  std::string_view name = written;
  for (std::string_view mod : {"shift-", "ctrl-", "alt-"})
    if (name.substr(0, mod.size()) == mod) name.remove_prefix(mod.size());
  for (std::string_view own : {"f1", "f8", "f9", "f10", "f11", "f12"})
    if (name == own) return true;
  return false;
}

// The game's own keys: what a binding may stand for.
constexpr std::string_view kGameKeys[] = {"up", "down", "left", "right", "esc"};

// The settings file's reading of a row's value: true/false for flags, and a
// folder taken from where the settings file is.
Status ApplyRow(const OptionEntry& entry, std::string_view key, std::string_view value,
                const std::filesystem::path& folder, const std::string& where, Options* o) {
  return std::visit(
      [&](auto member) -> Status {
        using T = std::remove_cvref_t<decltype(o->*member)>;
        if constexpr (std::is_same_v<T, bool>) {
          const auto b = Boolean(value);
          if (!b)
            return Error{"'" + std::string(key) + "' needs true or false, not '" +
                         ShownText(value) + "'"};
          o->*member = *b;
        } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::optional<int>>) {
          VELTRIBO_TRY_KEEP(n, WholeIn(entry, value, "'" + std::string(key) + "'"));
          o->*member = n;
        } else if constexpr (std::is_enum_v<T>) {
          VELTRIBO_TRY_KEEP(n, WordIn(entry, value, "'" + std::string(key) + "'"));
          o->*member = static_cast<T>(n);
        } else if constexpr (std::is_same_v<T, std::string>) {
          if (value.empty()) return Error{"'" + std::string(key) + "' needs a folder"};
#ifdef _WIN32
          // Windows takes names in UTF-16, which only UTF-8 text becomes whole
          // (Notepad's "ANSI" is the code page of one machine).
          if (!IsUtf8(value))
            return Error{"'" + std::string(key) +
                         "' is not UTF-8 text; save the settings file as UTF-8"};
#endif
          // Only a leading "~/" means the home folder; when no home is known it is an ordinary
          // relative name. With the settings file in /cfg, "../pics" becomes /pics.
          std::filesystem::path dir = PathOf(std::string(value));
          const std::string home = HomeFolder();
          if (value.substr(0, 2) == "~/" && !home.empty())
            dir = PathOf(home) / PathOf(std::string(value.substr(2)));
          // A relative folder is taken from where the settings file is.
          else if (dir.is_relative())
            dir = folder / dir;
          // Of the folders, dataDir alone also records the line that named it; ParseOptions clears
          // that again when the command line names the folder.
          o->*member = TextOf(dir.lexically_normal());
          if (member == &Options::dataDir) o->dataFrom = where;
        } else {
          return Error{"'" + std::string(key) + "' is not a setting"};  // no such row is in a group
        }
        return {};
      },
      entry.field);
}

}  // namespace

// A refused value leaves *o as it was, since each check comes before the store. A setting given
// again replaces the earlier value, but `bind` adds to a list and so is handled apart from the
// table.
Status ApplySetting(std::string_view key, std::string_view value,
                    const std::filesystem::path& folder, const std::string& where, Options* o) {
  if (const OptionEntry* entry = FindSetting(key))
    return ApplyRow(*entry, key, value, folder, where, o);
  if (key == "bind") {
    // With no blank in the value, all of it is the key and `to` is empty, which the test against
    // kGameKeys refuses.
    const auto space = value.find_first_of(" \t");
    const std::string_view from = value.substr(0, space);
    const std::string_view to =
        space == std::string_view::npos ? "" : TrimBlanks(value.substr(space));
    const auto fromKey = KeyFromName(from);
    if (!fromKey)
      return Error{"'bind' needs a key and a game key ('bind = w up'), got '" + ShownText(value) +
                   "'"};
    if (WindowKeeps(*fromKey))
      return Error{"'" + ShownText(from) +
                   "' is the window's own key: F1, F8 to F12 and Pause never reach the game"};
    // A key may begin with a 0 byte when a scan code follows it; one made of nothing but 0 bytes
    // is refused.
    if (fromKey->find_first_not_of('\0') == std::string::npos)
      return Error{"'" + ShownText(from) + "' is no key: the keyboard never gives it"};
    bool gameKey = false;
    for (auto k : kGameKeys) gameKey = gameKey || to == k;
    if (!gameKey)
      return Error{"'bind' can give up, down, left, right or esc, not '" + ShownText(to) + "'"};
    // Compared by the key itself, not its name, so two spellings that give the same key clash as
    // well.
    for (const auto& b : o->bindings)
      if (b.from == *fromKey) return Error{"'" + ShownText(from) + "' is bound twice"};
    // The second KeyFromName is used unchecked because `to` is one of kGameKeys by now; a name
    // added there must be one that KeyFromName knows.
    o->bindings.push_back({*fromKey, *KeyFromName(to)});
    return {};
  }
  return Error{"unknown setting '" + ShownText(key) + "'"};
}

}  // namespace veltribo
