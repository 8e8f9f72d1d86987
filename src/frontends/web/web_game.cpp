// The game in a page: a thin driver of the run lifecycle. The page's script
// owns the clock, the canvas, the keys and the sound; it calls in here once
// per pass and reads the screen, the FM register writes of the pass and, at
// the end, the outcome.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fm/adlib_card.h"
#include "fm/opl_chip.h"
#include "formats/data_files.h"
#include "formats/key_names.h"
#include "formats/palette.h"
#include "frontends/config/exit_status.h"
#include "frontends/run/report.h"
#include "frontends/run/run.h"
#include "frontends/shell/key_press.h"
#include "frontends/shell/paletted_screen.h"
#include "frontends/shell/volume_knob.h"
#include "frontends/trace/trace.h"
#include "frontends/web/dom_keys.h"
#include "platform/pass_rate.h"

namespace veltribo {
namespace {

// The page writes the data files into this folder of the in-memory file
// system, and a key script where it likes, so the run opens them as it does
// on the desktop: the sound file anew at every shot.
constexpr const char* kDataDir = "/data";
// Where a run asked to record its keys writes them, complete once it ends.
constexpr const char* kRecordFile = "/record.keys";

// The chip heard live is in the page's audio thread: the writes of each pass
// are collected here for the page to post there, stamped with the pass.
class WritesForPage : public fm::LiveOutput {
 public:
  void Write(std::uint8_t reg, std::uint8_t value) override {
    writes.push_back(reg);
    writes.push_back(value);
  }
  void SetVolume(int v) override { volume = v; }
  std::vector<std::uint8_t> writes;  // register, value, register, value...
  int volume = fm::kDefaultVolume;   // for the page to pass on to its chip
};

WritesForPage live;
std::optional<Run> run;
int status = 0;
std::string report;
std::string reasons;   // the lines under a fault's report that say why, each ending in \n
std::string state;     // vt_state's answer: the last trace line, without its line feed
bool keyRead = false;  // the game has read a key this run
std::string gameKey;   // vt_game_key's and vt_named_key's answer
// The canvas's pixels: the module's 0xAARRGGBB palette with red and blue
// swapped, as a canvas's bytes run red, green, blue, alpha.
PalettedScreen canvas([] {
  std::array<std::uint32_t, 256> rgba{};
  const auto& argb = DefaultPaletteArgb();
  for (std::size_t i = 0; i < rgba.size(); ++i)
    rgba[i] = (argb[i] & 0xff00ff00) | (argb[i] & 0xff) << 16 | (argb[i] >> 16 & 0xff);
  return rgba;
}());
RowSpan canvasRows;
// The window's F8, F9 and F10, kept from one flight to the next.
VolumeKnob knob(fm::kDefaultVolume);
// The page's parameters (seed=, frames=, fps=) as the desktop's options,
// taken by its own parser so that the rules and the messages are the same.
Options parameters;
std::string refusal;

// The last line the run's --trace would write: told as every recorder is,
// after start-up and after each pass that ran to its end. The state is kept
// and the line written only when asked for: the page asks at the end and in
// tests, and writing it every pass cost more than the pass.
class LastTraceLine : public PassObserver {
 public:
  void AfterPass(const PassEnd& end) override {
    if (!end.completed) return;
    pass_ = end.pass;
    kept_ = end.game.state;  // assigned in place: no allocation after the first
    have_ = true;
  }
  void Forget() { have_ = false; }
  const char* Line() {
    state.clear();
    if (have_) AppendTraceLine(state, pass_, kept_);
    if (!state.empty() && state.back() == '\n') state.pop_back();
    return state.c_str();
  }

 private:
  std::uint64_t pass_ = 0;
  GameState kept_;
  bool have_ = false;
};
LastTraceLine lastTrace;

void Finish() {
  // The report goes to the console too; the page shows it on its text screen.
  const Outcome outcome = run->Finish();
  ShowOutcome(outcome, false);
  status = outcome.status;
  report = outcome.fatal ? FatalErrorReportText(*outcome.fatal) : std::string();
  reasons.clear();
  for (const auto& note : outcome.notes) reasons += note + "\n";
}

}  // namespace
}  // namespace veltribo

using namespace veltribo;

extern "C" {

// A fresh run. `seed` NaN: the key script's, else the time of day; `frames`
// below 0: no end but Esc; `keys`: the key script's file, "" for none;
// `record`: the keys the game reads go to kRecordFile, as --record writes them.
// Returns 0 when it started (it may have ended already, on a fault at
// start-up), else the exit status (2: the reason went to standard error).
EMSCRIPTEN_KEEPALIVE int vt_start(double seed, const char* keys, double frames, int record) {
  Options options;
  options.dataDir = kDataDir;
  options.keysFile = keys;
  if (record) options.recordFile = kRecordFile;
  if (!std::isnan(seed)) options.seed = seed;
  if (frames >= 0) options.frames = static_cast<std::uint64_t>(frames);
  run.emplace(options);
  live.writes.clear();
  report.clear();
  reasons.clear();
  status = 0;
  if (Status ready = run->Prepare(); !ready) {
    status = ShowPrepareError(ready.error());
    run.reset();
    return status;
  }
  keyRead = false;
  run->SetLiveSound(&live);
  run->SetVolume(knob.heard());
  run->AddObserver(&lastTrace);
  lastTrace.Forget();
  const bool started = run->Start();
  if (!started) Finish();
  return 0;
}

// One pass; 0 once the run has ended.
EMSCRIPTEN_KEEPALIVE int vt_step() {
  if (!run || run->ended()) return 0;
  const bool more = run->Step();
  if (!run->state().lastKey.empty()) keyRead = true;
  if (!more) Finish();
  return more;
}

// Queues a key of one character, or two (an extended key: 0 and the scan code).
EMSCRIPTEN_KEEPALIVE void vt_key(int first, int second) {
  if (!run || run->ended()) return;
  std::string key(1, static_cast<char>(first));
  if (second >= 0) key += static_cast<char>(second);
  run->keyboard().Push(std::move(key));
}

// What a key gives the game, as the window gives it for the same key: the
// number of its bytes (0: nothing but its text, if it types any), the bytes
// at vt_key_bytes().
EMSCRIPTEN_KEEPALIVE int vt_game_key(const char* code, int modifiers) {
  const auto key = GameKeyFor(PressFromDom(code, modifiers));
  gameKey = key.value_or("");
  return static_cast<int>(gameKey.size());
}
// A key by its name in key scripts ("up", "esc"), as vt_game_key answers.
EMSCRIPTEN_KEEPALIVE int vt_named_key(const char* name) {
  gameKey = KeyFromName(name).value_or("");
  return static_cast<int>(gameKey.size());
}
EMSCRIPTEN_KEEPALIVE const char* vt_key_bytes() { return gameKey.data(); }

// One of the page's parameters as the desktop's option `name` ("--seed",
// "--frames", "--fps") takes `value`: 0, and the desktop's message at
// vt_refusal(), when it refuses it.
EMSCRIPTEN_KEEPALIVE int vt_parameter(const char* name, const char* value) {
  const std::string option(name);
  if (option != "--seed" && option != "--frames" && option != "--fps") {
    refusal = "veltribo: unknown option '" + option + "'";
    return 0;
  }
  auto parsed = ParseOptions({option, value}, parameters);
  if (!parsed) {
    refusal = "veltribo: " + parsed.message();
    return 0;
  }
  parameters = std::move(*parsed);
  return 1;
}
EMSCRIPTEN_KEEPALIVE const char* vt_refusal() { return refusal.c_str(); }
// What the parameters gave: NaN, -1 and the game's rate when not given.
EMSCRIPTEN_KEEPALIVE double vt_parameter_seed() { return parameters.seed.value_or(std::nan("")); }
EMSCRIPTEN_KEEPALIVE double vt_parameter_frames() {
  // Beyond 2^53 passes (millennia) a double no longer counts each one.
  return parameters.frames ? std::min(static_cast<double>(*parameters.frames), 0x1p53) : -1;
}
EMSCRIPTEN_KEEPALIVE int vt_parameter_fps() { return parameters.fps; }

// The rate the page paces passes at unless told otherwise.
EMSCRIPTEN_KEEPALIVE int vt_passes_per_second() { return kPassesPerSecond; }
// The chip's own rate: the page's audio runs at it and the browser brings it
// to the device's, as SDL does on the desktop.
EMSCRIPTEN_KEEPALIVE int vt_chip_rate() { return fm::OplChip::kNativeRate; }
// The run's volume, 0..100, which the page's chip plays at.
EMSCRIPTEN_KEEPALIVE int vt_volume() { return live.volume; }
// The volume keys' actions (vt_key_action's numbers): mute, quieter,
// louder, as in the window; heard and recorded at once (the page runs passes
// and keys on one thread).
EMSCRIPTEN_KEEPALIVE void vt_volume_key(int action) {
  knob.Turn(static_cast<KeyAction>(action));
  if (run)
    run->SetVolume(knob.heard());
  else
    live.volume = knob.heard();
}
EMSCRIPTEN_KEEPALIVE int vt_volume_level() { return knob.level(); }
EMSCRIPTEN_KEEPALIVE int vt_muted() { return knob.muted(); }
// Whether the game has taken a key this run (which takes the card away).
EMSCRIPTEN_KEEPALIVE int vt_key_read() { return keyRead; }

// Where the page writes the data files, which ones (the i-th name, null past
// the last) and which of them the game reads anew at every shot.
EMSCRIPTEN_KEEPALIVE const char* vt_data_dir() { return kDataDir; }
EMSCRIPTEN_KEEPALIVE const char* vt_data_file(int i) {
  return i >= 0 && i < static_cast<int>(std::size(kDataFiles)) ? kDataFiles[i] : nullptr;
}
EMSCRIPTEN_KEEPALIVE const char* vt_sound_file() { return kSoundFile; }

EMSCRIPTEN_KEEPALIVE int vt_ended() { return !run || run->ended(); }
EMSCRIPTEN_KEEPALIVE int vt_status() { return status; }
EMSCRIPTEN_KEEPALIVE double vt_pass() { return run ? static_cast<double>(run->passesDone()) : 0; }
EMSCRIPTEN_KEEPALIVE const char* vt_report() { return report.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* vt_reasons() { return reasons.c_str(); }
// What the text screen asks under a fault's report, as the window's does.
EMSCRIPTEN_KEEPALIVE const char* vt_hit_any_key() { return kHitAnyKey; }
EMSCRIPTEN_KEEPALIVE const char* vt_state() { return lastTrace.Line(); }
EMSCRIPTEN_KEEPALIVE int vt_graphics() { return run && run->screen().graphicsMode; }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vt_screen() {
  return run ? run->screen().pixels.data() : nullptr;
}

// The register writes since the last call, as register/value pairs.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vt_writes() { return live.writes.data(); }
EMSCRIPTEN_KEEPALIVE int vt_write_bytes() { return static_cast<int>(live.writes.size()); }
EMSCRIPTEN_KEEPALIVE void vt_clear_writes() { live.writes.clear(); }

// The screen as a canvas's pixels (red, green, blue, alpha in memory), for
// the page to put as an ImageData over the module's memory: brought up to the
// game's screen, the number of rows that changed from vt_canvas_first_row()
// on (0: none, nothing to put).
EMSCRIPTEN_KEEPALIVE int vt_canvas_update() {
  if (!run) return 0;
  const Screen& screen = run->screen();
  canvasRows = canvas.Update(screen.pixels.data(), kScreenWidth, kScreenHeight);
  return canvasRows.count;
}
EMSCRIPTEN_KEEPALIVE int vt_canvas_first_row() { return canvasRows.first; }
EMSCRIPTEN_KEEPALIVE const std::uint32_t* vt_canvas_pixels() { return canvas.pixels(); }

}  // extern "C"
