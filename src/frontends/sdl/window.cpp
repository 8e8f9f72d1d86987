#include "frontends/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fm/volume.h"
#include "formats/key_names.h"
#include "frontends/config/diagnose.h"
#include "frontends/config/exit_status.h"
#include "frontends/run/report.h"
#include "frontends/run/run.h"
#include "frontends/run/stop_signals.h"
#include "frontends/sdl/controls.h"
#include "frontends/sdl/display.h"
#include "frontends/sdl/fatal_screen.h"
#include "frontends/sdl/gamepad.h"
#include "frontends/sdl/keyboard.h"
#include "frontends/sdl/presenter.h"
#include "frontends/sdl/sdl_audio.h"
#include "frontends/sdl/window_icon.h"
#include "frontends/shell/key_action.h"
#include "frontends/shell/key_bindings.h"
#include "frontends/shell/pacing.h"
#include "frontends/shell/presentation.h"
#include "frontends/shell/screenshot_files.h"

namespace veltribo {
namespace {

using Clock = std::chrono::steady_clock;

class Window {
 public:
  explicit Window(const Options& options) : options_(options), schedule_(options.fps) {}
  ~Window();
  // The reason, pointing to --headless, when there can be no window.
  Status Open();
  int Run();

 private:
  void Loop();
  int Timeout() const;
  void RunDuePasses();
  void HandleEvent(const SDL_Event& e);
  void HandleKey(const SDL_KeyboardEvent& k);
  bool HandlePadEvent(const SDL_Event& e);
  void GiveGame(std::string key);
  void SetPaused(bool paused);

  const Options& options_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  Clock::duration beat_{};  // between presents
  PassSchedule schedule_;
  bool ended_ = false;
  bool paused_ = false;
  bool dropText_ = false;  // the text of a key already dealt with
  bool fresh_ = true;      // a pass has changed the screen since the last present
  // F12's folder: the current one unless the settings name one.
  ScreenshotSaver screenshots_{options_.screenshotDir.empty() ? "." : options_.screenshotDir};
  std::optional<Gamepads> pads_;
  std::optional<veltribo::Run> run_;
  std::unique_ptr<SdlAudio> audio_;
  std::optional<Controls> controls_;
};

Window::~Window() {
  audio_.reset();  // before SDL goes
  controls_.reset();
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
  std::vector<std::pair<std::string, std::string>> bound;
  for (const auto& b : options_.bindings) bound.emplace_back(KeyName(b.from), KeyName(b.to));
  controls_.emplace(presenter_->renderer(), options_.volume.value_or(fm::kDefaultVolume), bound);
  // The newest pass is shown once per refresh of the display. Where the
  // present itself waits for the refresh, wake a little early.
  const Clock::duration refresh = RefreshPeriod(window_);
  beat_ = presenter_->waitsForRefresh()
              ? refresh - std::min<Clock::duration>(refresh / 4, std::chrono::milliseconds(3))
              : refresh;
  SDL_StartTextInput();
  return {};
}

void Window::SetPaused(bool paused) {
  paused_ = paused;
  // After a pause the timetable starts afresh: no catching up.
  if (!paused) schedule_.Restart(Clock::now());
  // Plain ASCII: SDL drops a title it cannot convert in the C locale the game runs in.
  SDL_SetWindowTitle(window_, WindowTitle(paused));
  // Whatever is held while paused stays silent until it is pressed anew.
  if (paused && pads_) pads_->Hush();
  if (controls_->SetPaused(paused)) fresh_ = true;
}

void Window::GiveGame(std::string key) {
  run_->keyboard().Push(std::move(key));
  if (controls_->GameGotKey()) fresh_ = true;
}

bool Window::HandlePadEvent(const SDL_Event& e) {
  if (!pads_) return false;
  std::vector<std::string> keys;
  const auto result = pads_->Handle(e, std::chrono::milliseconds(SDL_GetTicks64()), keys);
  if (!result.handled) return false;
  if (paused_) {
    // A button ends the pause as a key does, and is not played.
    if (result.pressed) {
      SetPaused(false);
      pads_->Hush();
    }
    return true;
  }
  for (auto& key : keys) GiveGame(std::move(key));
  return true;
}

void Window::HandleKey(const SDL_KeyboardEvent& k) {
  const KeyPress press = PressOf(k.keysym);
  const KeyAction action =
      KeyActionFor(press, k.repeat, paused_ ? FlightState::kPaused : FlightState::kFlying);
  // The text SDL sends after a key that has been dealt with goes nowhere.
  dropText_ = action != KeyAction::kGame;
  switch (action) {
    case KeyAction::kFullscreen:
      ToggleFullscreen(window_);
      return;
    case KeyAction::kScreenshot: {
      Screen screen = run_->screen();
      screen.graphicsMode = true;
      if (controls_->Note(screenshots_.SaveAndTell(screen))) fresh_ = true;
      return;
    }
    case KeyAction::kPause:
    case KeyAction::kUnpause:
      SetPaused(action == KeyAction::kPause);
      return;
    case KeyAction::kGame:
      if (auto key = GameKeyFor(press)) {
        GiveGame(BoundKey(options_.bindings, std::move(*key)));
        dropText_ = true;
      }
      return;
    default:
      if (controls_->Act(action, *run_)) fresh_ = true;
      return;
  }
}

void Window::HandleEvent(const SDL_Event& e) {
  // The text of a key comes right after its key event; only that one is dropped.
  const bool dropText = dropText_;
  dropText_ = false;
  if (HandlePadEvent(e)) return;
  switch (e.type) {
    case SDL_QUIT:
      run_->Stop();
      ended_ = true;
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
      HandleKey(e.key);
      break;
    case SDL_TEXTINPUT:
      if (dropText || paused_) break;
      for (const char* c = e.text.text; *c; ++c) {
        const auto u = static_cast<unsigned char>(*c);
        if (u >= 0x20 && u < 0x7F) GiveGame(BoundKey(options_.bindings, std::string(1, *c)));
      }
      break;
    default:
      break;
  }
}

// How long the loop may sleep: until the next pass, the next present or a
// held pad button's next repeat. A hidden or paused window only listens.
int Window::Timeout() const {
  const auto now = Clock::now();
  auto until = [&](Clock::time_point t) {
    return std::chrono::ceil<std::chrono::milliseconds>(t - now).count();
  };
  long long timeout = 250;
  if (!paused_) timeout = std::min<long long>(timeout, until(schedule_.next()));
  if (const auto due = controls_->NextChange()) timeout = std::min<long long>(timeout, until(*due));
  if (pads_ && !paused_) {
    if (const auto due = pads_->NextRepeat())
      timeout =
          std::min<long long>(timeout, due->count() - static_cast<long long>(SDL_GetTicks64()));
  }
  return static_cast<int>(std::max<long long>(timeout, 0));
}

void Window::RunDuePasses() {
  schedule_.BeginTurn(Clock::now());
  while (!paused_ && !ended_) {
    const auto due = schedule_.Take(Clock::now());
    if (!due) break;
    if (audio_) audio_->SetPassTime(*due);
    ended_ = !run_->Step();
    fresh_ = true;
    // A key script's first key takes the card too.
    if (!run_->state().lastKey.empty() && controls_->GameGotKey()) fresh_ = true;
  }
}

void Window::Loop() {
  schedule_.Restart(Clock::now());
  auto nextPresent = Clock::now();
  while (!ended_) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, Timeout())) {
      do HandleEvent(e);
      while (!ended_ && SDL_PollEvent(&e));
    }
    if (ended_) break;
    if (pads_ && !paused_) {
      std::vector<std::string> repeats;
      pads_->Repeat(std::chrono::milliseconds(SDL_GetTicks64()), repeats);
      for (auto& key : repeats) GiveGame(std::move(key));
    }
    // A signal ends the run as closing the window does, paused or not.
    if (StopSignal() != 0) {
      run_->Stop();
      break;
    }
    RunDuePasses();
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) continue;
    const auto now = Clock::now();
    // The volume note goes by itself.
    if (const auto due = controls_->NextChange(); due && now >= *due) fresh_ = true;
    if (!fresh_ || now < nextPresent) continue;
    presenter_->Show(run_->screen().pixels.data(), kScreenWidth, kScreenHeight,
                     &controls_->overlay());
    fresh_ = false;
    // Keep the beat, but never try to make up for presents that were missed.
    nextPresent += beat_;
    if (nextPresent < now) nextPresent = now + beat_;
  }
}

int Window::Run() {
  run_.emplace(options_);
  if (Status ready = run_->Prepare(); !ready) return ShowPrepareError(ready.error());
  SetShipIcon(window_, run_->dataDir());
  // Without a device the game runs silent; --wav and --opl-log still work.
  if (!options_.mute) {
    // A pass may run late by as long as a present holds the thread up.
    audio_ = SdlAudio::OpenOrSay(presenter_->longestShow());
    if (audio_) run_->SetLiveSound(audio_.get());
  }
  if (run_->Start()) Loop();
  const Outcome outcome = run_->Finish();
  // The report is printed too; the window then shows it on its own screen.
  ShowOutcome(outcome, false);
  if (outcome.fatal)
    ShowFatalScreen(window_, *presenter_, *outcome.fatal, outcome.notes, ConsoleIsInteractive());
  return outcome.status;
}

}  // namespace

int RunWindow(const Options& options) {
  Window window(options);
  if (Status open = window.Open(); !open) {
    Diagnose(open.message());
    return kExitFatal;
  }
  return window.Run();
}

}  // namespace veltribo
