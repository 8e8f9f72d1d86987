#include "frontends/config/player_state.h"

#include <algorithm>
#include <cerrno>

#include "formats/text.h"
#include "frontends/config/data_folder.h"
#include "frontends/config/diagnose.h"
#include "frontends/config/option_table.h"
#include "frontends/config/setting_value.h"
#include "frontends/config/settings.h"
#include "frontends/config/text_file.h"
#include "io/atomic_file.h"
#include "io/machine.h"
#include "io/path_text.h"

namespace veltribo {
namespace {

// The file holds four short lines; anything larger is not the game's.
constexpr std::size_t kMaxStateBytes = 64 * 1024;

constexpr std::string_view kHead =
    "# What was changed in the game and not saved: the game's own file, replaced\n"
    "# whole. The settings file's values hold where a line is missing; the\n"
    "# command line wins over both.\n";

// The remembered ones, by their keys in the settings file.
constexpr std::string_view kKeys[] = {"volume", "mute", "fullscreen", "text-size"};

bool Holds(const RememberedSettings& r, std::string_view key) {
  if (key == "volume") return r.volume.has_value();
  if (key == "mute") return r.mute.has_value();
  if (key == "fullscreen") return r.fullscreen.has_value();
  return r.textSize.has_value();
}

// The one of `key` taken from options a line was read into.
void Take(std::string_view key, const Options& read, RememberedSettings* r) {
  if (key == "volume") r->volume = read.volume;
  if (key == "mute") r->mute = read.mute;
  if (key == "fullscreen") r->fullscreen = read.fullscreen;
  if (key == "text-size") r->textSize = read.textSize;
}

}  // namespace

std::string DefaultStatePath() {
  const std::string folder = PlayerStateDir();
  return folder.empty() ? std::string() : TextOf(PathOf(folder) / "state.conf");
}

Result<RememberedSettings> ReadRememberedSettings(const std::string& path) {
  if (auto there = TheMachine().Stat(path);
      !there && (there.error().errnum == ENOENT || there.error().errnum == ENOTDIR))
    return RememberedSettings{};
  auto text = ReadTextFile(path, kMaxStateBytes);
  if (!text) return Error{"cannot read the remembered settings " + text.message()};
  // The game's own file: a line it cannot use (an older or newer game's, an
  // edit) costs that line only, and is said once.
  RememberedSettings r;
  std::string firstFault;
  int faults = 0;
  int number = 0;
  const std::string_view all = *text;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = std::min(all.find('\n', at), all.size());
    const std::string_view line = all.substr(at, end - at);
    at = end + 1;
    const std::string where = ShownPath(path) + ":" + std::to_string(++number);
    auto parsed = ParseSettingsLine(line);
    Status fault;
    if (!parsed) {
      fault = parsed.error();
    } else if (!parsed->setting) {
      continue;
    } else if (std::find(std::begin(kKeys), std::end(kKeys), parsed->key) == std::end(kKeys)) {
      fault = Error{"'" + ShownText(parsed->key) + "' is not remembered"};
    } else {
      Options read;
      fault = ApplySetting(parsed->key, parsed->value, {}, where, &read);
      if (fault) Take(parsed->key, read, &r);
    }
    if (fault) continue;
    if (++faults == 1) firstFault = where + ": " + fault.message();
  }
  if (faults == 1) Diagnose(firstFault + "; the line is passed over");
  if (faults > 1)
    Diagnose(firstFault + "; it and " + std::to_string(faults - 1) +
             (faults == 2 ? " other line" : " other lines") + " are passed over");
  return r;
}

Status WriteRememberedSettings(const std::string& path, const RememberedSettings& remembered) {
  // Its folder is the player's alone (mode 0700), as the kept flights' is.
  if (const auto folder = PathOf(path).parent_path(); !folder.empty())
    if (Status made = MakeFolders(TextOf(folder), 0700); !made)
      return made.error().Of("cannot make " + ShownPath(TextOf(folder)));
  Options o;
  ApplyRemembered(remembered, &o);
  std::string text(kHead);
  for (const std::string_view key : kKeys)
    if (Holds(remembered, key)) text += SettingLine(*FindSetting(key), o);
  // The player may open it beside the settings file: its lines end as theirs.
  text = NativeLines(text);
  return WriteWholeFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void ApplyRemembered(const RememberedSettings& r, Options* o) {
  if (r.volume) o->volume = r.volume;
  // Muted with F8, the window opens its device all the same, so F8 can give
  // the sound back.
  if (r.mute) o->mute = o->startMuted = *r.mute;
  if (r.fullscreen) o->fullscreen = *r.fullscreen;
  if (r.textSize) o->textSize = r.textSize;
}

Status SavePlayerSettings(const std::string& settingsPath, const std::string& statePath,
                          const Options& options) {
  if (settingsPath.empty()) return Error{std::string(kNoSettingsFile)};
  // The default file's own folder is made, as --write-config makes it.
  VELTRIBO_TRY(SaveSettings(settingsPath, options, settingsPath == DefaultSettingsPath()));
  if (statePath.empty()) return {};
  VELTRIBO_TRY_KEEP(remembered, ReadRememberedSettings(statePath));
  // Saved, the four are the settings file's again: nothing left to remember.
  if (remembered == RememberedSettings{}) return {};
  return WriteRememberedSettings(statePath, {});
}

}  // namespace veltribo
