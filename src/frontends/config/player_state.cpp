#include "frontends/config/player_state.h"

namespace veltribo {

// Placeholders until the state file is written; the interface is what callers use.
std::string DefaultStatePath() { return {}; }

Result<RememberedSettings> ReadRememberedSettings(const std::string&) {
  return RememberedSettings{};
}

Status WriteRememberedSettings(const std::string&, const RememberedSettings&) { return {}; }

void ApplyRemembered(const RememberedSettings& r, Options* o) {
  if (r.volume) o->volume = r.volume;
  if (r.mute) o->mute = *r.mute;
  if (r.fullscreen) o->fullscreen = *r.fullscreen;
  if (r.textSize) o->textSize = r.textSize;
}

Status SavePlayerSettings(const std::string&, const std::string&, const Options&) { return {}; }

}  // namespace veltribo
