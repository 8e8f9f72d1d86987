// The game in a page. The page's script owns the clock, the canvas, the keys
// and the sound; it calls in here once per pass and reads the screen, the FM
// register writes of the pass and, at the end, the outcome.
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fm/adlib_ports.h"
#include "formats/key_script.h"
#include "formats/palette.h"
#include "frontends/run/desktop_host.h"
#include "frontends/run/trace.h"
#include "game/game.h"

namespace veltribo {
namespace {

// The page writes the data files into this folder of the in-memory file
// system, so the game opens them as it does on the desktop, anew each time.
constexpr const char* kDataDir = "/data";

// The card's ports, collecting each completed register write for the page.
class WritesToPage : public PortDevice {
 public:
  void Out(std::uint16_t port, std::uint8_t value) override { ports_.Out(port, value); }
  std::uint8_t In(std::uint16_t port) override { return ports_.In(port); }
  std::vector<std::uint8_t> writes;  // register, value, register, value...

 private:
  fm::AdlibPorts ports_{[this](std::uint8_t reg, std::uint8_t value) {
    writes.push_back(reg);
    writes.push_back(value);
  }};
};

struct Run {
  Run() { host.SetPortDevice(&card); }
  DesktopHost host{kDataDir};
  WritesToPage card;
  Game game{host};
  std::optional<KeyScriptPlayer> script;
  std::optional<std::uint64_t> frames;
  std::uint64_t pass = 0;
  bool ended = false;
  int status = 0;
  std::string report;
  std::string state;  // the last trace line, without its line feed
};

std::optional<Run> run;

void Trace() {
  run->state = TraceLine(run->pass, run->game.state);
  if (!run->state.empty() && run->state.back() == '\n') run->state.pop_back();
}

void End(const FatalError* fatal) {
  run->ended = true;
  run->status = fatal ? 1 : 0;
  run->report = fatal ? FatalErrorReportText(*fatal) : std::string();
}

// As Esc: the screen goes back to text mode and the run ends normally.
void Stop() {
  try {
    run->game.services().EndProgram();
  } catch (const ProgramEnd&) {
  }
  End(nullptr);
}

}  // namespace
}  // namespace veltribo

using namespace veltribo;

extern "C" {

// A fresh run. `seed` NaN: the key script's, else the time of day; `frames`
// below 0: no end but Esc. Returns 2 (the report holds why) for a malformed
// key script, else 0; the run may already have ended (a fault at start-up).
EMSCRIPTEN_KEEPALIVE int vt_start(double seed, const char* keys, double frames) {
  run.emplace();
  if (keys && *keys) {
    auto parsed = ParseKeyScript(keys, "keys");
    if (auto* e = std::get_if<KeyScriptError>(&parsed)) {
      run->ended = true;
      run->status = 2;
      run->report = e->message;
      return 2;
    }
    auto& script = std::get<KeyScript>(parsed);
    if (std::isnan(seed) && script.seed) seed = *script.seed;
    run->script.emplace(std::move(script.keys));
  }
  if (!std::isnan(seed)) run->game.OverrideSeed(seed);
  if (frames >= 0) run->frames = static_cast<std::uint64_t>(frames);
  try {
    run->game.StartUp();
  } catch (const FatalError& e) {
    End(&e);
    return 0;
  }
  Trace();
  if (run->frames && *run->frames == 0) Stop();
  return 0;
}

// One pass; 0 once the run has ended.
EMSCRIPTEN_KEEPALIVE int vt_step() {
  if (!run || run->ended) return 0;
  const std::uint64_t pass = run->pass + 1;
  if (run->script)
    run->script->KeysFor(pass, [](const std::string& key) { run->game.services().keyboard().Push(key); });
  try {
    run->game.RunPass();
  } catch (const ProgramEnd&) {
    End(nullptr);
    return 0;
  } catch (const FatalError& e) {
    End(&e);
    return 0;
  }
  run->pass = pass;
  Trace();
  if (run->frames && pass >= *run->frames) Stop();
  return run->ended ? 0 : 1;
}

// Queues a key of one character, or two (an extended key: 0 and the scan code).
EMSCRIPTEN_KEEPALIVE void vt_key(int first, int second) {
  if (!run || run->ended) return;
  std::string key(1, static_cast<char>(first));
  if (second >= 0) key += static_cast<char>(second);
  run->game.services().keyboard().Push(std::move(key));
}

EMSCRIPTEN_KEEPALIVE int vt_ended() { return !run || run->ended; }
EMSCRIPTEN_KEEPALIVE int vt_status() { return run ? run->status : 0; }
EMSCRIPTEN_KEEPALIVE double vt_pass() { return run ? static_cast<double>(run->pass) : 0; }
EMSCRIPTEN_KEEPALIVE const char* vt_report() { return run ? run->report.c_str() : ""; }
EMSCRIPTEN_KEEPALIVE const char* vt_state() { return run ? run->state.c_str() : ""; }
EMSCRIPTEN_KEEPALIVE int vt_graphics() { return run && run->game.screen().graphicsMode; }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vt_screen() {
  return run ? run->game.screen().pixels.data() : nullptr;
}

// The register writes since the last call, as register/value pairs.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vt_writes() { return run ? run->card.writes.data() : nullptr; }
EMSCRIPTEN_KEEPALIVE int vt_write_bytes() { return run ? static_cast<int>(run->card.writes.size()) : 0; }
EMSCRIPTEN_KEEPALIVE void vt_clear_writes() {
  if (run) run->card.writes.clear();
}

// The palette as 768 bytes, red, green, blue.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vt_palette() {
  static std::uint8_t rgb[768];
  const Palette& p = DefaultPalette();
  for (int i = 0; i < 256; ++i) {
    rgb[3 * i] = p[i].r;
    rgb[3 * i + 1] = p[i].g;
    rgb[3 * i + 2] = p[i].b;
  }
  return rgb;
}

}  // extern "C"
