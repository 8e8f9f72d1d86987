#include "frontends/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fm/volume.h"
#include "formats/key_names.h"
#include "frontends/config/diagnose.h"
#include "frontends/config/exit_status.h"
#include "frontends/config/player_state.h"
#include "frontends/run/report.h"
#include "frontends/sdl/display.h"
#include "frontends/sdl/fatal_screen.h"
#include "frontends/sdl/gamepad.h"
#include "frontends/sdl/keyboard.h"
#include "frontends/sdl/overlay.h"
#include "frontends/sdl/presenter.h"
#include "frontends/sdl/sdl_audio.h"
#include "frontends/sdl/window_icon.h"
#include "frontends/shell/play_session.h"
#include "frontends/shell/presentation.h"
#include "frontends/shell/screenshot_files.h"
#include "io/path_text.h"

namespace veltribo {
namespace {

// The folders the options offer for F12: the one the settings or the command
// line named, the current one, and the player's pictures folder if there is one.
std::vector<std::string> ScreenshotFolders(const Options& options) {
  std::vector<std::string> folders;
  if (!options.screenshotDir.empty()) folders.push_back(options.screenshotDir);
  folders.emplace_back();
#ifdef _WIN32
  const char* home = std::getenv("USERPROFILE");
#else
  const char* home = std::getenv("HOME");
#endif
  if (home && *home) {
    std::error_code ec;
    const auto pictures = PathOf(home) / "Pictures";
    if (std::filesystem::is_directory(pictures, ec) && TextOf(pictures) != options.screenshotDir)
      folders.push_back(TextOf(pictures));
  }
  return folders;
}

using Clock = std::chrono::steady_clock;

// The window: a pump of SDL's events into the play session, its drawing and
// its audio. Everything between the player and the passes is the session's.
class Window {
 public:
  explicit Window(const Options& options)
      : options_(options),
        shown_(options),
        session_({.volume = options.volume.value_or(fm::kDefaultVolume),
                  .keepIn = KeptFlightsDir(),
                  .holdAtEnd = false,
                  .cardMenu = true,
                  .optionsHas = {.screenshotFolders = ScreenshotFolders(options)}}) {
    session_.SetSettings(options);
    if (options.startMuted) session_.SetKnob(session_.knob().level(), true);
  }
  ~Window();
  // The reason, pointing to --headless, when there can be no window.
  Status Open();
  // Plays the one flight of the options; returns the exit status.
  int Play();

 private:
  void Loop();
  int Timeout() const;
  void Pump(const SDL_Event& e);
  void Answer(const SessionAnswer& answer);
  // The settings in force (session_.settings()) applied where they differ from shown_.
  void Apply();
  void MakePresenter();
  void MakeOverlay();
  void OpenAudio(fm::ChipCore core);
  void Save();
  void Remember();
  // A click at the window's point (x, y) on the menu shown.
  void Click(int x, int y);

  const Options& options_;
  Options shown_;                  // what the window shows and plays as
  bool toggleFullscreen_ = false;  // into or out of the whole screen once the events are dealt with
  bool remember_ = false;          // the remembered settings to write then
  PlaySession session_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  Clock::duration beat_{};  // between presents
  bool ended_ = false;
  bool fresh_ = true;  // the picture changed since the last present
  // F12's folder: the current one unless the settings name one.
  ScreenshotSaver screenshots_{
      PathOf(options_.screenshotDir.empty() ? "." : options_.screenshotDir)};
  std::optional<Gamepads> pads_;
  std::unique_ptr<SdlAudio> audio_;
  std::optional<Overlay> overlay_;
};

Window::~Window() {
  audio_.reset();  // before SDL goes
  overlay_.reset();
  pads_.reset();
  presenter_.reset();
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

Status Window::Open() {
  VELTRIBO_TRY(StartVideo());
  // Pads are a comfort: without them the game still runs on the keyboard.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) pads_.emplace();
  VELTRIBO_TRY_KEEP(window, OpenWindow(options_));
  window_ = window;
  VELTRIBO_TRY_KEEP(presenter, Presenter::Open(window_, options_));
  presenter_ = std::move(presenter);
  MakeOverlay();
  // The newest pass is shown once per refresh of the display. Where the
  // present itself waits for the refresh, wake a little early.
  const Clock::duration refresh = RefreshPeriod(window_);
  beat_ = presenter_->waitsForRefresh()
              ? refresh - std::min<Clock::duration>(refresh / 4, std::chrono::milliseconds(3))
              : refresh;
  SDL_StartTextInput();
  return {};
}

void Window::MakeOverlay() {
  std::vector<std::pair<std::string, std::string>> bound;
  for (const auto& b : session_.settings().bindings)
    bound.emplace_back(KeyName(b.from), KeyName(b.to));
  overlay_.reset();
  overlay_.emplace(presenter_->renderer(), bound);
}

// A new look is a new presenter: the renderer or the surface it draws with
// may change, and the overlay's textures with it.
void Window::MakePresenter() {
  overlay_.reset();
  presenter_.reset();
  auto presenter = Presenter::Open(window_, shown_);
  if (!presenter) {
    // The old look again, which drew.
    Diagnose(presenter.message());
    shown_.look = options_.look, shown_.smooth = options_.smooth;
    presenter = Presenter::Open(window_, shown_);
    if (!presenter) std::abort();  // drew a moment ago: nothing else to do
  }
  presenter_ = std::move(*presenter);
  MakeOverlay();
  fresh_ = true;
}

void Window::OpenAudio(fm::ChipCore core) {
  session_.SetLiveSound(nullptr);
  session_.OnPass(nullptr);
  audio_.reset();
  // A pass may run late by as long as a present holds the thread up.
  audio_ = SdlAudio::OpenOrSay(core, presenter_->longestShow());
  if (!audio_) return;
  audio_->SetVolume(session_.volume());
  session_.SetLiveSound(audio_.get());
  session_.OnPass([this](Clock::time_point due) { audio_->SetPassTime(due); });
}

void Window::Apply() {
  const Options& wanted = session_.settings();
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (wanted.fullscreen != full) ToggleFullscreen(window_);
  if (wanted.scale != shown_.scale) SetWindowScale(window_, wanted.scale);
  const bool look = LookOf(wanted) != LookOf(shown_) ||
                    wanted.integerScale != shown_.integerScale ||
                    wanted.scanlineStrength != shown_.scanlineStrength;
  const bool chip = wanted.chip != shown_.chip;
  const bool bindings = wanted.bindings != shown_.bindings;
  if (wanted.screenshotDir != shown_.screenshotDir)
    screenshots_ =
        ScreenshotSaver(PathOf(wanted.screenshotDir.empty() ? "." : wanted.screenshotDir));
  shown_ = wanted;
  if (look)
    MakePresenter();
  else if (bindings)
    MakeOverlay();  // the card lists them
  // The chip heard anew: the next sound the game makes is the new core's.
  if (chip && audio_) OpenAudio(wanted.chip);
  presenter_->Invalidate();
  fresh_ = true;
}

// What SAVE writes: the settings in force with the knob's level.
void Window::Save() {
  // Settings read from standard input, or no folder for them: nowhere to write.
  if (options_.configFile.empty() || options_.configFile == "-") {
    Answer(session_.Note("NOT SAVED: NO SETTINGS FILE", Clock::now()));
    return;
  }
  Options saved = session_.settings();
  saved.volume = session_.knob().level();
  // F8's mute is not the settings file's mute, which opens no device at all:
  // it stays remembered.
  saved.mute = options_.mute && !options_.startMuted;
  Status done = SavePlayerSettings(options_.configFile, DefaultStatePath(), saved);
  if (done && session_.knob().muted() && !DefaultStatePath().empty())
    done = WriteRememberedSettings(DefaultStatePath(), {.mute = true});
  if (done) session_.Saved();
  Answer(session_.Note(done ? std::string("SAVED") : "NOT SAVED: " + done.message(), Clock::now()));
}

// The four remembered between runs, those changed, over the ones remembered before.
void Window::Remember() {
  const std::string path = DefaultStatePath();
  if (path.empty()) return;
  auto remembered = ReadRememberedSettings(path);
  RememberedSettings kept = remembered ? *remembered : RememberedSettings{};
  const RememberedSettings& changed = session_.changed();
  if (changed.volume) kept.volume = changed.volume;
  if (changed.mute) kept.mute = changed.mute;
  if (changed.fullscreen) kept.fullscreen = changed.fullscreen;
  if (changed.textSize) kept.textSize = changed.textSize;
  // AUTO is no size to remember: the one remembered before gives way to it.
  if (!session_.settings().textSize) kept.textSize.reset();
  if (Status written = WriteRememberedSettings(path, kept); !written)
    Diagnose("cannot remember the settings: " + written.message());
}

void Window::Click(int x, int y) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  int dw = w, dh = h;
  if (SDL_Renderer* renderer = presenter_->renderer())
    SDL_GetRendererOutputSize(renderer, &dw, &dh);
  else if (SDL_Surface* surface = SDL_GetWindowSurface(window_))
    dw = surface->w, dh = surface->h;
  // The drawable's pixels, where a high-DPI window has more than its points.
  x = w > 0 ? x * dw / w : x, y = h > 0 ? y * dh / h : y;
  const int line = overlay_->MenuLineAt(PresentationRect(dw, dh, shown_.integerScale), x, y);
  if (line >= 0) Answer(session_.Click(line, Clock::now()));
}

void Window::Answer(const SessionAnswer& answer) {
  fresh_ |= answer.redraw;
  ended_ |= answer.ended;
  // Plain ASCII: SDL drops a title it cannot convert in the C locale the game runs in.
  if (answer.title) SDL_SetWindowTitle(window_, session_.title());
  // Both wait for the burst of events to be dealt with: without a window
  // manager SDL waits a tenth of a second for each toggle, and a player
  // drumming F11 would hold the game for seconds.
  if (answer.fullscreen) toggleFullscreen_ = !toggleFullscreen_;
  if (answer.settings) Apply();
  remember_ |= answer.remember;
  if (answer.save) Save();
  if (answer.screenshot) {
    Screen screen = session_.screen();
    screen.graphicsMode = true;
    Answer(session_.Note(screenshots_.SaveAndTell(screen), Clock::now()));
  }
}

void Window::Pump(const SDL_Event& e) {
  if (pads_) {
    bool controller = false;
    const auto pad = pads_->Handle(e, controller);
    if (pad) Answer(session_.Pad(*pad, Clock::now()));
    if (controller) return;
  }
  switch (e.type) {
    case SDL_QUIT:
      Answer(session_.Stop());
      break;
    case SDL_AUDIODEVICEREMOVED:
      // The game goes on without sound, as it does when there is no device.
      if (!e.adevice.iscapture && audio_ && audio_->LoseDevice(e.adevice.which))
        Diagnose("the audio device went away; the game runs silent");
      break;
    case SDL_WINDOWEVENT:
      presenter_->Invalidate();
      fresh_ = true;
      break;
    case SDL_KEYDOWN:
      Answer(session_.Key(PressOf(e.key.keysym), e.key.repeat, Clock::now()));
      break;
    case SDL_KEYUP:
      Answer(session_.KeyUp(PressOf(e.key.keysym), Clock::now()));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) Click(e.button.x, e.button.y);
      break;
    case SDL_TEXTINPUT:
      Answer(session_.Text(e.text.text, Clock::now()));
      break;
    default:
      break;
  }
}

// How long the loop may sleep: until the session's next due or the next
// present. A hidden or paused window only listens.
int Window::Timeout() const {
  long long timeout = 250;
  if (const auto due = session_.NextDue())
    timeout = std::min<long long>(
        timeout, std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now()).count());
  return static_cast<int>(std::max<long long>(timeout, 0));
}

void Window::Loop() {
  auto nextPresent = Clock::now();
  while (!ended_) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, Timeout())) {
      do Pump(e);
      while (!ended_ && SDL_PollEvent(&e));
    }
    if (ended_) break;
    if (toggleFullscreen_) {
      toggleFullscreen_ = false;
      ToggleFullscreen(window_);
      fresh_ = true;
    }
    if (remember_) {
      remember_ = false;
      Remember();
    }
    const std::uint64_t passes = session_.run().passesDone();
    Answer(session_.Tick(Clock::now()));
    if (ended_) break;
    // A pass that read a key is shown at once, off the beat: the player
    // sees the key's effect as soon as the game has drawn it.
    const bool keyRead =
        session_.run().passesDone() != passes && !session_.run().state().lastKey.empty();
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) continue;
    const auto now = Clock::now();
    if (!fresh_ || (now < nextPresent && !keyRead)) continue;
    overlay_->Show(session_.overlay(now));
    presenter_->Show(session_.screen().pixels.data(), kScreenWidth, kScreenHeight, &*overlay_);
    fresh_ = false;
    // Keep the beat, but never try to make up for presents that were missed;
    // a present off the beat starts it anew.
    nextPresent = now < nextPresent ? now + beat_ : nextPresent + beat_;
    if (nextPresent < now) nextPresent = now + beat_;
  }
}

int Window::Play() {
  if (Status ready = session_.Begin(options_); !ready) return ShowPrepareError(ready.error());
  Run& run = session_.run();
  SetShipIcon(window_, run.dataDir());
  // Without a device the game runs silent; --wav and --opl-log still work.
  if (!options_.mute || options_.startMuted) OpenAudio(options_.chip);
  Answer(session_.Start(Clock::now()));
  if (!ended_) Loop();
  if (remember_) Remember();  // changed in the last burst of events
  // The session printed the outcome; the window then shows a fault on its
  // own screen, until the session says a key answered it.
  const Outcome& outcome = *session_.outcome();
  if (outcome.fatal)
    ShowFatalScreen(window_, *presenter_, *outcome.fatal, outcome.notes, ConsoleIsInteractive(),
                    [this](const SDL_KeyboardEvent& k) {
                      return session_.Key(PressOf(k.keysym), k.repeat, Clock::now()).dismissed;
                    });
  return outcome.status;
}

}  // namespace

int RunWindow(const Options& options) {
  Window window(options);
  if (Status open = window.Open(); !open) {
    Diagnose(open.message());
    return kExitFatal;
  }
  return window.Play();
}

}  // namespace veltribo
