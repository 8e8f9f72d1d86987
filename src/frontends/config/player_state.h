#pragma once

#include <optional>
#include <string>

#include "frontends/config/options.h"
#include "platform/result.h"

namespace veltribo {

// What the player changed with the window's own keys or in the options
// screen and did not save: remembered from run to run without touching the
// settings file. Unset: not changed, the settings file's value holds.
struct RememberedSettings {
  std::optional<int> volume;  // 0..100
  std::optional<bool> mute;
  std::optional<bool> fullscreen;
  std::optional<int> textSize;  // 1..4
  friend bool operator==(const RememberedSettings&, const RememberedSettings&) = default;
};

// $XDG_STATE_HOME/veltribo/state.conf, or ~/.local/state/veltribo/state.conf;
// %LOCALAPPDATA%\veltribo\state.conf on Windows; "" when none can be told.
std::string DefaultStatePath();

// The remembered settings at `path`; a file that is not there is none.
Result<RememberedSettings> ReadRememberedSettings(const std::string& path);
// Replaces the file whole (its folder made at mode 0700 if missing).
Status WriteRememberedSettings(const std::string& path, const RememberedSettings& remembered);

// The remembered settings over `options` (the settings file's values).
void ApplyRemembered(const RememberedSettings& remembered, Options* options);

// The options' settings saved into the settings file at `settingsPath`,
// changing only the lines that differ (a player's comments, order and blank
// lines kept); the four remembered ones are then dropped from `statePath`.
Status SavePlayerSettings(const std::string& settingsPath, const std::string& statePath,
                          const Options& options);

}  // namespace veltribo
