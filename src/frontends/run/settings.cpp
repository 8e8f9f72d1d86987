#include "frontends/run/settings.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "fm/volume.h"
#include "formats/key_script.h"
#include "formats/text.h"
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

// One `key = value` line into *o; the reason when it is wrong.
std::optional<std::string> Apply(std::string_view key, std::string_view value,
                                 const std::filesystem::path& folder, Options* o) {
  auto boolean = [&](bool& target) -> std::optional<std::string> {
    const auto b = Boolean(value);
    if (!b) return "'" + std::string(key) + "' needs true or false, not '" + ShownText(value) + "'";
    target = *b;
    return std::nullopt;
  };
  if (key == "fullscreen") return boolean(o->fullscreen);
  if (key == "integer-scale") return boolean(o->integerScale);
  if (key == "smooth") return boolean(o->smooth);
  auto whole = [&](int low, int high, auto& target) -> std::optional<std::string> {
    int n = 0;
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || p != value.data() + value.size() || n < low || n > high)
      return "'" + std::string(key) + "' needs a whole number from " + std::to_string(low) + " to " +
             std::to_string(high) + ", not '" + ShownText(value) + "'";
    target = n;
    return std::nullopt;
  };
  if (key == "scale") return whole(1, 16, o->scale);
  if (key == "volume") return whole(fm::kMinVolume, fm::kMaxVolume, o->volume);
  if (key == "data") {
    if (value.empty()) return "'data' needs a folder";
    std::filesystem::path dir(value);
    const char* home = std::getenv("HOME");
    if (value.substr(0, 2) == "~/" && home && *home) dir = std::filesystem::path(home) / value.substr(2);
    // A relative folder is taken from where the settings file is.
    else if (dir.is_relative()) dir = folder / dir;
    o->dataDir = dir.lexically_normal().string();
    return std::nullopt;
  }
  if (key == "bind") {
    const auto space = value.find_first_of(" \t");
    const std::string_view from = value.substr(0, space);
    const std::string_view to = space == std::string_view::npos ? "" : TrimBlanks(value.substr(space));
    const auto fromKey = KeyFromName(from);
    if (!fromKey) return "'bind' needs a key and a game key ('bind = w up'), got '" + ShownText(value) + "'";
    bool gameKey = false;
    for (auto k : kGameKeys) gameKey = gameKey || to == k;
    if (!gameKey) return "'bind' can give up, down, left, right or esc, not '" + ShownText(to) + "'";
    for (const auto& b : o->bindings)
      if (b.from == *fromKey) return "'" + ShownText(from) + "' is bound twice";
    o->bindings.push_back({*fromKey, *KeyFromName(to)});
    return std::nullopt;
  }
  return "unknown setting '" + ShownText(key) + "'";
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
    if (const auto hash = body.find('#'); hash != std::string_view::npos) body = body.substr(0, hash);
    body = TrimBlanks(body);
    if (body.empty()) continue;
    auto fail = [&](const std::string& reason) {
      return Error{ShownPath(path) + ":" + std::to_string(number) + ": " + reason};
    };
    const auto eq = body.find('=');
    if (eq == std::string_view::npos) return fail("expected 'key = value', got '" + ShownText(body) + "'");
    if (auto reason = Apply(TrimBlanks(body.substr(0, eq)), TrimBlanks(body.substr(eq + 1)), folder, options))
      return fail(*reason);
  }
  return {};
}

std::string SettingsText(const Options& o) {
  auto yes = [](bool b) { return b ? "true" : "false"; };
  std::string text =
      "# veltribo settings. Options on the command line win over these.\n"
      "\n"
      "# The window: N times 320x240 (1 to 16), the whole screen, whole multiples\n"
      "# only, blended instead of sharp pixels.\n";
  text += "scale = " + std::to_string(o.scale) + "\n";
  text += std::string("fullscreen = ") + yes(o.fullscreen) + "\n";
  text += std::string("integer-scale = ") + yes(o.integerScale) + "\n";
  text += std::string("smooth = ") + yes(o.smooth) + "\n";
  text +=
      "\n"
      "# Loudness from 0 (silent) to 100, of what is heard and of --wav.\n";
  text += "volume = " + std::to_string(o.volume.value_or(fm::kDefaultVolume)) + "\n";
  text +=
      "\n"
      "# The folder of the five data files; without it the game looks in the current\n"
      "# folder, then in ~/.local/share/veltribo/data ($XDG_DATA_HOME/veltribo/data),\n"
      "# then beside the program, then in its installed data folder.\n";
  text += o.dataDir.empty() ? "# data = /usr/share/veltribo/data\n" : "data = " + o.dataDir + "\n";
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
