#include "frontends/common/fm_hookup.h"

namespace veltribo {

std::optional<std::string> FmHookup::Open(const Options& options) {
  fm::CardOptions card;
  card.oplLogFile = options.oplLogFile;
  card.wavFile = options.wavFile;
  // Unpaced, the recording still needs a pass rate: the game's usual one.
  card.fps = options.fps > 0 ? options.fps : 70;
  card.volume = options.volume.value_or(fm::kDefaultVolume);
  std::string error;
  if (!card_.Open(card, &error)) return error;
  return std::nullopt;
}

void FmHookup::Attach(DesktopHost& host, GameRunner& runner) {
  host.SetPortDevice(this);
  runner.AddObserver(this);
}

}  // namespace veltribo
