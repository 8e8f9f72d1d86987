// The game in a page: the play session (frontends/shell/play_session.h)
// behind one small handle. The page's script is the pump of the browser's
// events, its drawing and its sound: it hands every input to vt_input, calls
// vt_tick once a display frame, and draws and plays what the answers say.
// The numbers it passes are web_session.h's, which page_facts.cpp writes
// into its facts.js.
#include "frontends/web/web_session.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fm/adlib_card.h"
#include "formats/key_names.h"
#include "formats/key_script.h"
#include "formats/palette.h"
#include "frontends/config/setting_value.h"
#include "frontends/run/report.h"
#include "frontends/shell/kept_flights.h"
#include "frontends/shell/look.h"
#include "frontends/shell/options_screen.h"
#include "frontends/shell/overlay_card.h"
#include "frontends/shell/paletted_screen.h"
#include "frontends/shell/play_session.h"
#include "frontends/shell/presentation.h"
#include "frontends/shell/screenshot_files.h"
#include "frontends/shell/text_screen.h"
#include "frontends/trace/trace.h"
#include "frontends/web/dom_keys.h"
#include "io/input_stream.h"

namespace veltribo::web {
namespace {

using Clock = PlaySession::Clock;

// The page's clock, performance.now()'s milliseconds, as the session's.
Clock::time_point At(double ms) {
  return Clock::time_point(
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms)));
}

// A replay holds on its last pass until a key: the page has no script to end
// with. Its options have no scale (the page sizes the picture) and no F12
// folder (a screenshot is a download), and its SAVE keeps them in the
// browser's storage (settings.js).
PlaySession session({.wakes = PlaySession::Wakes::kEachFrame,
                     .clock = [] { return At(emscripten_get_now()); },
                     .holdAtEnd = true,
                     .optionsHas = {.scale = false,
                                    .screenshotDir = false,
                                    .saveTo = OptionsItems::SaveTo::kBrowser}});

// The chip heard live is in the page's audio thread: the writes of each pass
// are collected here for the page to post there, stamped with their pass (0:
// the start-up's).
class WritesForPage : public fm::LiveOutput, public PassObserver {
 public:
  void Write(std::uint8_t reg, std::uint8_t value) override {
    writes.insert(writes.end(), {pass_, reg, value});
  }
  void SetVolume(int) override {}  // the page asks the session
  void BeforePass(std::uint64_t pass) override { pass_ = static_cast<std::uint32_t>(pass); }
  void Restart() {
    writes.clear();
    pass_ = 0;
  }
  std::vector<std::uint32_t> writes;  // pass, register, value, pass, register, value...

 private:
  std::uint32_t pass_ = 0;
};
WritesForPage live;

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
  std::string Line() const {
    std::string line;
    if (have_) AppendTraceLine(line, pass_, kept_);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }

 private:
  std::uint64_t pass_ = 0;
  GameState kept_;
  bool have_ = false;
};
LastTraceLine lastTrace;

int refusedStatus = 0;  // the status of a flight refused before it started
// The page's parameters as the desktop's options, taken by its own parser so
// that the rules and the messages are the same.
Options parameters;
std::string refusal;
std::string text;  // vt_text's answer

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

// The window's panels over the picture, made by its code.
const OverlayImage cardPanel = TextPanel(ControlsCard());
const OverlayImage pausedPanel = TextPanel(kPausedMark);
const OverlayImage theatrePanel = TextPanel(TheatreCard());
OverlayImage replayPanel;  // REPLAY and its speed
std::string replayPanelText;
OverlayImage notePanel;
int notePanelNumber = -1;
// The card with its menu, the kept flights' list or the options screen.
OverlayImage menuPanel;
std::vector<std::string> menuPanelLines;
int menuPanelNumber = 0, menuPanelFirst = -1;
// Where vt_overlay placed the menu's panel last, for a click.
OverlayPlace menuPlace;
double overlayRatio = 1;  // the device pixels a CSS pixel vt_overlay was last given
std::array<int, kOverlayHead + 3 * kOverlayFields> overlayPlaces;

int Bits(const SessionAnswer& a) {
  return (a.redraw ? kAnswerRedraw : 0) | (a.title ? kAnswerTitle : 0) |
         (a.fullscreen ? kAnswerFullscreen : 0) | (a.screenshot ? kAnswerScreenshot : 0) |
         (a.volume ? kAnswerVolume : 0) | (a.keyGiven ? kAnswerKeyGiven : 0) |
         (a.ended ? kAnswerEnded : 0) | (a.dismissed ? kAnswerDismissed : 0) |
         (a.taken ? kAnswerTaken : 0) | (a.settings ? kAnswerSettings : 0) |
         (a.save ? kAnswerSave : 0) | (a.remember ? kAnswerRemember : 0);
}

// The flight under way, kept as the window keeps it (kept_flights.h) in the
// module's kKeptFlightsDir, which the page copies into the browser's storage:
// from its start, or from the replay's take-over; a replay is not kept again.
std::unique_ptr<FlightKeeper> keeper;
bool keeperLive = false;

void FinishKeeping() {
  if (keeper) keeper->Finish();
}

// What an input or a tick answered, seen by the keeper first: a flight is
// kept once it is the player's (flying or paused, not ended).
int Kept(const SessionAnswer& answer) {
  const FlightState state = session.state();
  if (keeper && !keeperLive && !answer.ended &&
      (state == FlightState::kFlying || state == FlightState::kPaused)) {
    keeperLive = true;
    keeper->Live();
  }
  if (answer.ended) FinishKeeping();
  return Bits(answer);
}

SessionAnswer Pad(int device, int buttons, double x, double y, Clock::time_point now) {
  SessionAnswer answer;
  for (int i = 0; i < kDomPadButtons; ++i)
    answer |= session.Pad({.device = device,
                           .code = i,
                           .button = PadButtonFromDom(i),
                           .down = (buttons >> i & 1) != 0},
                          now);
  for (const auto& [axis, value] : {std::pair{0, x}, std::pair{1, y}})
    answer |= session.Pad({.kind = PadEvent::Kind::kStick,
                           .device = device,
                           .axis = axis,
                           .value = static_cast<int>(std::lround(value * 32767))},
                          now);
  return answer;
}

SessionAnswer Click(int x, int y, Clock::time_point now) {
  const PixelRect& r = menuPlace.rect;
  if (menuPlace.scale == 0 || menuPanelFirst < 0 || x < r.x || y < r.y || x >= r.x + r.w ||
      y >= r.y + r.h)
    return {};
  const int line = PanelLineAt((y - r.y) / menuPlace.scale);
  if (line < menuPanelFirst) return {};
  return session.Click(line - menuPanelFirst, now);
}

// The parameters that are settings too (the look's, keep-flights), given
// before a flight, are the settings in force from then on, over what the
// page's storage restored; the others leave the settings as they are.
void ParameterToSettings(std::string_view name) {
  Options settings = session.settings();
  if (name == "look" || name == "scanline-strength") {
    settings.look = parameters.look;
    settings.smooth = parameters.smooth;
    settings.scanlineStrength = parameters.scanlineStrength;
  } else if (name == "keep-flights") {
    settings.keepFlights = parameters.keepFlights;
  } else {
    return;
  }
  session.SetSettings(settings);
}

SessionAnswer Touch(std::string_view name, int code, bool down, Clock::time_point now) {
  if (name == "pause") return session.Touch(code, std::nullopt, down, now);
  const auto key = KeyFromName(name);
  return key ? session.Touch(code, key, down, now) : SessionAnswer{};
}

}  // namespace
}  // namespace veltribo::web

using namespace veltribo;
using namespace veltribo::web;

extern "C" {

// One of the page's parameters (kPageParameters) as the desktop's option of
// the same name takes `value`: 0, and the desktop's message at
// vt_text(kRefusal), when it refuses it.
EMSCRIPTEN_KEEPALIVE int vt_parameter(const char* name, const char* value) {
  const std::string option = std::string("--") + name;
  if (std::find(std::begin(kPageParameters), std::end(kPageParameters), std::string_view(name)) ==
      std::end(kPageParameters)) {
    refusal = "veltribo: unknown option '" + option + "'";
    return 0;
  }
  auto parsed = ParseOptions({option, value}, parameters);
  if (!parsed) {
    refusal = "veltribo: " + parsed.message();
    return 0;
  }
  parameters = std::move(*parsed);
  ParameterToSettings(name);
  return 1;
}

EMSCRIPTEN_KEEPALIVE void vt_card_menu(int on) { session.SetCardMenu(on != 0); }

EMSCRIPTEN_KEEPALIVE int vt_setting(const char* name, const char* value) {
  const std::string_view key = name;
  Options settings = session.settings();
  constexpr std::string_view kKept[] = {
      "volume",       "mute",         "fullscreen",        "text-size",
      "key-repeat",   "look",         "scanline-strength", "chip",
      "keep-flights", "integer-scale"};
  if (std::find(std::begin(kKept), std::end(kKept), key) == std::end(kKept)) {
    refusal = "veltribo: unknown setting '" + std::string(key) + "'";
    return 0;
  }
  // The text size and the steady repeat, which the settings file has no
  // line for yet, as the options screen steps them.
  const auto number = [&](int low, int high) -> std::optional<int> {
    int n = 0;
    const std::string_view v = value;
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (error != std::errc() || end != v.data() + v.size() || n < low || n > high)
      return std::nullopt;
    return n;
  };
  const std::string_view v = value;
  if (key == "mute" && (v == "true" || v == "false")) {
    // The knob's mute, which the settings file does not keep (its --mute
    // is no sound at all, the page's mute=1).
    session.SetKnob(session.knob().level(), v == "true");
    return 1;
  }
  if (key == "text-size" && v == "auto") {
    settings.textSize.reset();
  } else if (key == "text-size" && number(kLeastTextSize, kMostTextSize)) {
    settings.textSize = number(kLeastTextSize, kMostTextSize);
  } else if (const auto rate = key == "key-repeat" ? number(0, 1000) : std::nullopt;
             rate &&
             std::find(std::begin(OptionsScreen::kRepeats), std::end(OptionsScreen::kRepeats),
                       *rate) != std::end(OptionsScreen::kRepeats)) {
    settings.keyRepeat = *rate;
  } else if (Status set = ApplySetting(key, value, {}, "", &settings); !set) {
    refusal = "veltribo: " + set.message();
    return 0;
  }
  if (key == "volume" || key == "mute")
    session.SetKnob(settings.volume.value_or(session.knob().level()), settings.mute);
  settings.mute = false;  // the page's mute is the knob's
  session.SetSettings(settings);
  return 1;
}

// The key script in the page's file `path`, read as the run reads it but
// named `name`, what the player gave (an address, a file's name), which the
// page's own path would mean nothing to: 1 when it plays, else 0 and the
// desktop's words at vt_text(kRefusal). Nothing of the flight under way is
// touched, so a refused script leaves it flying.
EMSCRIPTEN_KEEPALIVE int vt_keys(const char* path, const char* name) {
  const auto refuse = [](const std::string& why) {
    refusal = "veltribo: " + why;
    return 0;
  };
  auto in = InputStream::Open(path);
  if (!in) return refuse("cannot read key script " + in.message());
  KeyScriptReader reader(name);
  std::vector<std::uint8_t> buffer(64 * 1024);
  for (;;) {
    auto got = in->Read(buffer);
    if (!got) return refuse("cannot read key script " + got.message());
    if (*got == 0) break;
    if (Status fed = reader.Feed({reinterpret_cast<const char*>(buffer.data()), *got}); !fed)
      return refuse(fed.message());
  }
  if (auto read = reader.Finish(); !read) return refuse(read.message());
  return 1;
}

// A flight, at the parameters' rate. `seed` NaN: the key script's, else the
// time of day; `frames` below 0: no end but Esc; `keys`: the key script's
// file (which vt_keys took), "" for none; `record`: the keys the game reads go to kRecordFile, as
// --record writes them. Returns 0 when it started (it may have ended already,
// on a fault at start-up), else the exit status (2: the reason went to
// standard error).
EMSCRIPTEN_KEEPALIVE int vt_session_start(double seed, const char* keys, double frames, int record,
                                          double now) {
  Options options;
  options.dataDir = kPageDataDir;
  options.keysFile = keys;
  options.fps = parameters.fps;
  if (record) options.recordFile = kRecordFile;
  if (!std::isnan(seed)) options.seed = seed;
  if (frames >= 0) options.frames = static_cast<std::uint64_t>(frames);
  live.Restart();
  refusedStatus = 0;
  // The last flight's file completes; its keeper goes once its run has.
  FinishKeeping();
  const auto lastKeeper = std::move(keeper);
  keeperLive = false;
  if (Status ready = session.Begin(options); !ready) {
    refusedStatus = ShowPrepareError(ready.error());
    return refusedStatus;
  }
  session.SetLiveSound(&live);
  session.AddObserver(&live);
  session.AddObserver(&lastTrace);
  if (session.settings().keepFlights != 0) {
    keeper = std::make_unique<FlightKeeper>(kKeptFlightsDir, options, std::time(nullptr));
    session.AddObserver(keeper.get());
  }
  lastTrace.Forget();
  Kept(session.Start(At(now)));
  return 0;
}

// An input (PageInput) at `now`: what to do, as PageAnswer's bits.
EMSCRIPTEN_KEEPALIVE int vt_input(int kind, const char* text, double a, double b, double c,
                                  double d, double now) {
  const Clock::time_point at = At(now);
  switch (static_cast<PageInput>(kind)) {
    case PageInput::kKey:
      return Kept(session.Key(PressFromDom(text, static_cast<int>(a)), b != 0, at));
    case PageInput::kText:
      return Kept(session.Text(text, at));
    case PageInput::kPad:
      return Kept(Pad(static_cast<int>(a), static_cast<int>(b), c, d, at));
    case PageInput::kPadGone:
      return Kept(session.Pad({.kind = PadEvent::Kind::kGone, .device = static_cast<int>(a)}, at));
    case PageInput::kTouch:
      return Kept(Touch(text, static_cast<int>(a), b != 0, at));
    case PageInput::kDismiss:
      return Kept(session.Dismiss());
    case PageInput::kKeyUp:
      return Kept(session.KeyUp(PressFromDom(text, static_cast<int>(a)), at));
    case PageInput::kClick:
      return Kept(Click(static_cast<int>(a), static_cast<int>(b), at));
  }
  return 0;
}

// The page woke at `now` (a display frame): the passes due, as PageAnswer's
// bits. Their register writes are at vt_pointer(kWrites) until the next.
EMSCRIPTEN_KEEPALIVE int vt_tick(double now) {
  live.writes.clear();
  return Kept(session.Tick(At(now)));
}

// The flight under way ends as Esc would (another is to be played): its
// outputs and its kept file complete, as when the window is closed.
EMSCRIPTEN_KEEPALIVE void vt_stop() { Kept(session.Stop()); }

EMSCRIPTEN_KEEPALIVE const char* vt_text(int what) {
  const auto& outcome = session.outcome();
  switch (static_cast<PageText>(what)) {
    case PageText::kState:
      text = lastTrace.Line();
      break;
    case PageText::kReport:
      text = outcome && outcome->fatal ? FatalErrorReportText(*outcome->fatal) : "";
      break;
    case PageText::kFaultScreen:
      text = outcome && outcome->fatal
                 ? FaultScreenText(FatalErrorReportText(*outcome->fatal), outcome->notes)
                 : "";
      break;
    case PageText::kRefusal:
      text = refusal;
      break;
    case PageText::kTitle:
      text = session.title();
      break;
    case PageText::kKeptFlight:
      text = keeper ? keeper->path() : "";
      break;
  }
  return text.c_str();
}

// The screen saved as the page's `number`th screenshot (the page counts them
// from visit to visit, as the window goes on from the last number in its
// folder): its name, as the window names it, with the window's note of it.
EMSCRIPTEN_KEEPALIVE const char* vt_screenshot(int number, double now) {
  text = NumberedScreenshotName(number);
  session.Note(ShortNote("SAVED " + text), At(now));
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE double vt_number(int what, int a, int b) {
  const bool run = session.hasRun();
  switch (static_cast<PageNumber>(what)) {
    case PageNumber::kStatus:
      return session.outcome() ? session.outcome()->status : refusedStatus;
    case PageNumber::kPass:
      return run ? static_cast<double>(session.passShown()) : 0;
    case PageNumber::kFlightState:
      return static_cast<int>(session.state());
    case PageNumber::kVolume:
      return session.volume();
    case PageNumber::kGraphics:
      return run && session.screen().graphicsMode;
    case PageNumber::kSeed:
      return parameters.seed.value_or(std::nan(""));
    case PageNumber::kFrames:
      // Beyond 2^53 passes (millennia) a double no longer counts each one.
      return parameters.frames ? std::min(static_cast<double>(*parameters.frames), 0x1p53) : -1;
    case PageNumber::kFps:
      return parameters.fps;
    case PageNumber::kWrites:
      return static_cast<double>(live.writes.size() / kWriteWords);
    case PageNumber::kCanvasFirstRow:
      return canvasRows.first;
    case PageNumber::kWholeWidth:
      return PresentationRect(a, b, true).w;
    case PageNumber::kLook:
      return static_cast<int>(LookOf(session.settings()));
    case PageNumber::kScanlineStrength:
      return session.settings().scanlineStrength;
    case PageNumber::kTextSize:
      return session.settings().textSize.value_or(0);
    case PageNumber::kFullscreen:
      return session.settings().fullscreen;
    case PageNumber::kScale:
      return session.settings().scale;
    case PageNumber::kIntegerScale:
      return session.settings().integerScale;
    case PageNumber::kKeyRepeat:
      return session.settings().keyRepeat;
    case PageNumber::kChip:
      return static_cast<int>(session.settings().chip);
    case PageNumber::kKeepFlights:
      return session.settings().keepFlights;
    case PageNumber::kLevel:
      return session.knob().level();
    case PageNumber::kMuted:
      return session.knob().muted();
    case PageNumber::kOptionsOpen:
      return session.optionsOpen();
    case PageNumber::kTextScale:
      return TextScale({0, 0, a, b}, session.settings().textSize, overlayRatio) / overlayRatio;
    case PageNumber::kScanlineLight: {
      // Asked row by row when the picture's size changes: made once a size.
      static std::vector<RowLight> rows;
      static int madeFor = -1, madeStrength = -1;
      const int strength = session.settings().scanlineStrength;
      if (a != madeFor || strength != madeStrength) {
        rows = ScanlineRows(a, kScreenHeight, strength);
        madeFor = a, madeStrength = strength;
      }
      return b >= 0 && b < static_cast<int>(rows.size()) ? rows[b].light() : 0;
    }
  }
  return 0;
}

EMSCRIPTEN_KEEPALIVE const void* vt_pointer(int what) {
  switch (static_cast<PagePointer>(what)) {
    case PagePointer::kScreen:
      return session.hasRun() ? session.screen().pixels.data() : nullptr;
    case PagePointer::kCanvas:
      return canvas.pixels();
    case PagePointer::kWrites:
      return live.writes.data();
  }
  return nullptr;
}

// The screen brought up to the game's, as a canvas's pixels at
// vt_pointer(kCanvas): the number of rows that changed, from
// vt_number(kCanvasFirstRow) on (0: none, nothing to put).
EMSCRIPTEN_KEEPALIVE int vt_draw() {
  if (!session.hasRun()) return 0;
  canvasRows = canvas.Update(session.screen().pixels.data(), kScreenWidth, kScreenHeight);
  return canvasRows.count;
}

// What shows over a picture of width x height device pixels at `now`, at
// `ratio` device pixels a CSS pixel, placed as the window places it (on a
// touch screen the page shows the card itself, but not its menu), as
// web_session.h describes it.
EMSCRIPTEN_KEEPALIVE const int* vt_overlay(int width, int height, int touch, double now,
                                           double ratio) {
  overlayRatio = ratio > 0 ? ratio : 1;
  const PixelRect picture{0, 0, width, height};
  const int most = TextScale(picture, session.settings().textSize, ratio);
  // A phone's picture holds fewer lines than the options screen has.
  session.SetMenuRows(PanelRowsFit(picture, most));
  const SessionOverlay shown = session.overlay(At(now));
  if (!shown.note.empty() && shown.noteNumber != notePanelNumber) {
    notePanel = TextPanel({shown.note});
    notePanelNumber = shown.noteNumber;
  }
  const bool replay = !shown.replay.empty();
  if (replay && shown.replay != replayPanelText) {
    replayPanel = TextPanel({shown.replay});
    replayPanelText = shown.replay;
  }
  const bool menu = !shown.menu.empty();
  if (menu) {
    // On a touch screen the card's keys are a keyboard's, and too wide for a
    // phone: its menu alone.
    static const std::vector<std::string> cardLines = ControlsCard();
    int first = 0;
    std::vector<std::string> lines = MenuPanelLines(
        shown, touch && shown.replay.empty() ? std::vector<std::string>{} : cardLines, &first);
    if (lines != menuPanelLines) {
      menuPanel = TextPanel(lines);
      menuPanelLines = std::move(lines);
      ++menuPanelNumber;
    }
    menuPanelFirst = first;
  } else {
    menuPanelFirst = -1;
  }
  menuPlace = {};
  int* out = overlayPlaces.data();
  *out++ = shown.card;
  *out++ = shown.paused || replay;
  *out++ = shown.note.empty() ? 0 : shown.noteNumber;
  int& count = *out++;
  count = 0;
  const PagePanel first =
      menu ? (shown.options ? PagePanel::kOptions : PagePanel::kMenu) : PagePanel::kCard;
  const std::tuple<bool, PagePanel, const OverlayImage*, Anchor, int> pieces[] = {
      {menu || (shown.card && (!touch || replay)), first,
       menu     ? &menuPanel
       : replay ? &theatrePanel
                : &cardPanel,
       Anchor::kTopLeft, menu ? menuPanelNumber : replay},
      {shown.paused || replay, PagePanel::kPaused, replay ? &replayPanel : &pausedPanel,
       Anchor::kTopRight, 0},
      {!shown.note.empty(), PagePanel::kNote, &notePanel, Anchor::kBottomLeft, shown.noteNumber}};
  PixelRect card{};  // the marks stay clear of it
  for (const auto& [on, kind, panel, anchor, number] : pieces) {
    if (!on) continue;
    const OverlayPlace p =
        PlaceOverlay(picture, panel->width, panel->height, anchor, most,
                     kind == PagePanel::kOptions || kind == PagePanel::kMenu, card);
    if (anchor == Anchor::kTopLeft) card = p.rect;
    if (kind == first && menu) menuPlace = p;
    for (const int v :
         {static_cast<int>(kind), p.rect.x, p.rect.y, p.rect.w, p.rect.h, p.scale, panel->width,
          panel->height, static_cast<int>(reinterpret_cast<std::uintptr_t>(panel->pixels.data())),
          number, kind == first && menu ? menuPanelFirst : -1})
      *out++ = v;
    ++count;
  }
  return overlayPlaces.data();
}

}  // extern "C"
