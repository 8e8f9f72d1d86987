#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "fm/adlib_card.h"
#include "frontends/common/desktop_host.h"
#include "frontends/common/options.h"
#include "frontends/common/runner.h"

namespace veltribo {

// The AdLib card behind the game's FM ports for a frontend: it takes the
// port writes, numbers them by pass for --opl-log, renders --wav in step
// with the passes, and hands each register write to the live audio, if any.
// Everything but Open runs on the game's thread.
class FmHookup : public PortDevice, public PassObserver {
 public:
  // Opens the --opl-log and --wav files; a message when one cannot be.
  std::optional<std::string> Open(const Options& options);
  // Plugs the card into the host's ports and the runner's passes.
  void Attach(DesktopHost& host, GameRunner& runner);
  void SetLive(fm::LiveOutput* live) { card_.SetLive(live); }
  // The volume heard and recorded from now on, 0..100 (e.g. for window keys).
  void SetVolume(int volume) { card_.SetVolume(volume); }
  int volume() const { return card_.volume(); }

  void Out(std::uint16_t port, std::uint8_t value) override { card_.Out(port, value); }
  std::uint8_t In(std::uint16_t port) override { return card_.In(port); }
  void BeforePass(std::uint64_t pass) override { card_.BeginPass(pass); }
  void AfterPass(std::uint64_t pass) override { card_.EndPass(pass); }

  // Completes the files; false, with lines added to *problem, if one could
  // not be written.
  bool Close(std::string* problem) { return card_.Close(problem); }

 private:
  fm::AdlibCard card_;
};

}  // namespace veltribo
