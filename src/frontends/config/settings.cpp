#include "frontends/config/settings.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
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
  VELTRIBO_TRY(ParseSettingsText(*text, path, options));
  return std::string();
}

Status ParseSettingsText(std::string_view all, const std::string& path, Options* options) {
  const auto folder = PathOf(path).parent_path();
  // Notepad's "Unicode": said plainly rather than refused line by line.
  if (all.substr(0, 2) == "\xFF\xFE" || all.substr(0, 2) == "\xFE\xFF")
    return Error{ShownPath(path) + ": the file is UTF-16 text; save it as UTF-8"};
  // An editor's byte order mark says only that the file is UTF-8.
  if (all.substr(0, 3) == "\xEF\xBB\xBF") all.remove_prefix(3);
  int number = 0;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = std::min(all.find('\n', at), all.size());
    const std::string_view line = all.substr(at, end - at);
    at = end + 1;
    const std::string where = ShownPath(path) + ":" + std::to_string(++number);
    auto fail = [&](const std::string& reason) { return Error{where + ": " + reason}; };
    const auto parsed = ParseSettingsLine(line);
    if (!parsed) return fail(parsed.message());
    if (!parsed->setting) continue;
    if (Status applied = ApplySetting(parsed->key, parsed->value, folder, where, options); !applied)
      return fail(applied.message());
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
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i == 0 || rows[i - 1]->group != rows[i]->group) text += "\n" + GroupNote(rows[i]->group);
    text += SettingLine(*rows[i], o);
  }
  text += "\n" + std::string(kBindNote);
  if (o.bindings.empty()) text += "# bind = w up\n";
  for (const auto& b : o.bindings) text += "bind = " + BindValueText(b) + "\n";
  return text;
}

}  // namespace veltribo
