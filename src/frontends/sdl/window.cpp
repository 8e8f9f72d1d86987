#include "frontends/sdl/window.h"

#include <SDL.h>
#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fm/volume.h"
#include "formats/palette.h"
#include "frontends/run/exit_status.h"
#include "frontends/run/report.h"
#include "frontends/run/run.h"
#include "frontends/run/stop_signals.h"
#include "frontends/sdl/gamepad.h"
#include "frontends/sdl/key_bindings.h"
#include "frontends/sdl/overlay.h"
#include "frontends/sdl/presentation.h"
#include "frontends/sdl/screenshot_files.h"
#include "frontends/sdl/sdl_audio.h"
#include "frontends/sdl/text_screen.h"
#include "frontends/sdl/volume_knob.h"
#include "frontends/sdl/window_icon.h"

namespace veltribo {
namespace {

using Clock = std::chrono::steady_clock;

// Keys travel from the window's thread to the game's; the game takes them
// into its keyboard queue at the start of each pass.
class KeyInbox {
 public:
  void Push(std::string key) {
    std::lock_guard lock(mutex_);
    keys_.push_back(std::move(key));
  }
  std::vector<std::string> Take() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.swap(keys_);
    return out;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> keys_;
};

// The newest finished screen, handed from the game's thread to the window's.
class FrameMailbox {
 public:
  void Publish(const Screen& screen) {
    std::lock_guard lock(mutex_);
    pixels_ = screen.pixels;
    ++serial_;
  }
  // Copies the frame out if it is newer than `serial`.
  bool TakeIfNewer(std::uint64_t& serial, std::array<std::uint8_t, kScreenBytes>& out) {
    std::lock_guard lock(mutex_);
    if (serial_ == serial) return false;
    serial = serial_;
    out = pixels_;
    return true;
  }
  Screen Newest() {
    std::lock_guard lock(mutex_);
    Screen screen;
    screen.pixels = pixels_;
    screen.graphicsMode = true;
    return screen;
  }

 private:
  std::mutex mutex_;
  std::array<std::uint8_t, kScreenBytes> pixels_{};
  std::uint64_t serial_ = 0;
};

// What a key press puts into the keyboard queue, if anything.
std::optional<std::string> KeyFor(const SDL_KeyboardEvent& e) {
  switch (e.keysym.sym) {
    case SDLK_UP: return keys::kUp;
    case SDLK_DOWN: return keys::kDown;
    case SDLK_LEFT: return keys::kLeft;
    case SDLK_RIGHT: return keys::kRight;
    case SDLK_ESCAPE: return keys::kEsc;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return std::string("\r");
    case SDLK_BACKSPACE: return std::string("\b");
    case SDLK_TAB: return std::string("\t");
    default: break;
  }
  // Ctrl with a letter gives its control code, as the keyboard BIOS does;
  // plain printable keys arrive as text input instead.
  if ((e.keysym.mod & KMOD_CTRL) && e.keysym.sym >= SDLK_a && e.keysym.sym <= SDLK_z)
    return std::string(1, static_cast<char>(e.keysym.sym - SDLK_a + 1));
  return std::nullopt;
}

// Keys that only change another key: they do not end a pause.
bool IsModifier(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT:
    case SDLK_RALT: case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE: case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR: case SDLK_SCROLLLOCK: return true;
    default: return false;
  }
}

// Holds the game thread between passes while the player has paused.
class PauseGate {
 public:
  void Set(bool paused) {
    {
      std::lock_guard lock(mutex_);
      paused_ = paused;
    }
    changed_.notify_all();
  }
  void Close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    changed_.notify_all();
  }
  // Sleeps while paused; true if it did.
  bool WaitWhilePaused() {
    std::unique_lock lock(mutex_);
    if (!paused_ || closed_) return false;
    changed_.wait(lock, [this] { return !paused_ || closed_; });
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool paused_ = false;
  bool closed_ = false;
};

class Window {
 public:
  explicit Window(const Options& options)
      : options_(options), knob_(options.volume.value_or(fm::kDefaultVolume)) {}
  ~Window();
  bool Open(std::string* error);
  int Run();

 private:
  void GameThread();
  void HandleEvent(const SDL_Event& e);
  void ToggleFullscreen();
  void SetPaused(bool paused);
  void SaveScreenshot();
  void RequestClose();
  void GiveGame(std::string key);
  void TakeCard();
  bool HandleOverlayKey(SDL_Keycode key);
  bool HandlePadEvent(const SDL_Event& e);
  void Present(const std::uint8_t* pixels, int w, int h, SDL_Texture* texture);
  void ShowFatalScreen(const FatalError& error, bool interactive);

  const Options& options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screenTexture_ = nullptr;
  SDL_Texture* textTexture_ = nullptr;
  std::uint32_t wakeEvent_ = 0;
  std::vector<std::uint32_t> argb_;
  std::vector<std::uint8_t> shown_;  // the indexed picture argb_ holds
  SDL_Texture* shownTexture_ = nullptr;
  std::array<std::uint32_t, 256> palette_{};
  bool vsync_ = false;
  Clock::duration refresh_ = std::chrono::microseconds(16667);

  KeyInbox inbox_;
  FrameMailbox frames_;
  std::atomic<bool> closeRequested_{false};
  std::atomic<bool> gameEnded_{false};
  PauseGate gate_;
  bool paused_ = false;          // the window thread's view of the gate
  bool dropResumeText_ = false;  // the text of the key that ended a pause
  ScreenshotSaver screenshots_{"."};
  std::optional<Gamepads> pads_;
  std::optional<veltribo::Run> run_;
  std::unique_ptr<SdlAudio> audio_;
  std::optional<Overlay> overlay_;
  bool overlayChanged_ = false;  // present again, even with no new pass
  VolumeKnob knob_;
  std::atomic<int> volumeForGame_{-1};  // for the recording, from the next pass; -1: none
  std::atomic<bool> gameReadAKey_{false};  // the first key, also from a key script
  bool cardTaken_ = false;                 // the first key has taken the card
};

Window::~Window() {
  audio_.reset();  // before SDL goes
  overlay_.reset();
  pads_.reset();
  if (textTexture_) SDL_DestroyTexture(textTexture_);
  if (screenTexture_) SDL_DestroyTexture(screenTexture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool Window::Open(std::string* error) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  // Pads are a comfort: without them the game still runs on the keyboard.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) pads_.emplace();
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("veltribo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             320 * options_.scale, 240 * options_.scale, flags);
  if (!window_) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    *error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) vsync_ = info.flags & SDL_RENDERER_PRESENTVSYNC;
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
      mode.refresh_rate >= 30 && mode.refresh_rate <= 500)
    refresh_ = std::chrono::microseconds(1000000 / mode.refresh_rate);
  screenTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  textTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   TextScreen::kWidth, TextScreen::kHeight);
  if (!screenTexture_ || !textTexture_) {
    *error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  // The error screen's text stays sharp either way.
  if (options_.smooth) SDL_SetTextureScaleMode(screenTexture_, SDL_ScaleModeLinear);
  const Palette& p = DefaultPalette();
  for (int i = 0; i < 256; ++i)
    palette_[i] = 0xFF000000u | (std::uint32_t{p[i].r} << 16) | (std::uint32_t{p[i].g} << 8) | p[i].b;
  overlay_.emplace(renderer_);
  wakeEvent_ = SDL_RegisterEvents(1);
  SDL_StartTextInput();
  return true;
}

void Window::GameThread() {
  // Named so that tools (top -H, /proc) can tell the passes from the drawing.
  pthread_setname_np(pthread_self(), "veltribo-game");
  veltribo::Run& run = *run_;
  if (run.Start()) {
    frames_.Publish(run.screen());
    const bool paced = options_.fps > 0;
    const auto period = paced ? std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(1.0 / options_.fps))
                              : Clock::duration::zero();
    auto deadline = Clock::now();
    for (;;) {
      // After a pause the schedule starts afresh: no catching up.
      if (gate_.WaitWhilePaused()) deadline = Clock::now();
      if (closeRequested_) {
        run.Stop();
        break;
      }
      if (const int volume = volumeForGame_.exchange(-1); volume >= 0) run.SetVolume(volume);
      for (auto& key : inbox_.Take()) run.keyboard().Push(std::move(key));
      if (!run.Step()) break;
      if (!run.state().lastKey.empty()) gameReadAKey_.store(true, std::memory_order_relaxed);
      // The window thread picks the newest frame up at its next present; the
      // passes never wait for it or wake it.
      frames_.Publish(run.screen());
      if (!paced) continue;
      // Keep to an absolute schedule so the rate does not drift; after a
      // stall, start afresh rather than race through the missed passes.
      deadline += period;
      const auto now = Clock::now();
      if (now > deadline + 2 * period) deadline = now;
      std::this_thread::sleep_until(deadline);
    }
  }
  gameEnded_ = true;
  SDL_Event e{};
  e.type = wakeEvent_;
  SDL_PushEvent(&e);
}

void Window::ToggleFullscreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::RequestClose() {
  closeRequested_ = true;
  gate_.Close();
}

void Window::SetPaused(bool paused) {
  paused_ = paused;
  gate_.Set(paused);
  // Plain ASCII: SDL drops a title it cannot convert in the C locale the game runs in.
  SDL_SetWindowTitle(window_, paused ? "veltribo - paused" : "veltribo");
  // Whatever is held while paused stays silent until it is pressed anew.
  if (paused && pads_) pads_->Hush();
  overlay_->SetPaused(paused);
  overlayChanged_ = true;
}

void Window::GiveGame(std::string key) {
  inbox_.Push(std::move(key));
  TakeCard();
}

// The card of the controls stays until the game is given a key.
void Window::TakeCard() {
  cardTaken_ = true;
  if (!overlay_->cardShown()) return;
  overlay_->HideCard();
  overlayChanged_ = true;
}

// F1 shows or hides the controls; F8, F9 and F10 mute, lower and raise the
// volume, heard at once and recorded from the next pass. False for any other key.
bool Window::HandleOverlayKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_F1: overlay_->ToggleCard(); break;
    case SDLK_F8: knob_.ToggleMute(); break;
    case SDLK_F9: knob_.Quieter(); break;
    case SDLK_F10: knob_.Louder(); break;
    default: return false;
  }
  if (key != SDLK_F1) {
    if (audio_) audio_->SetVolume(knob_.heard());
    volumeForGame_ = knob_.heard();
    overlay_->ShowVolume(knob_.level(), knob_.muted(), Clock::now());
  }
  overlayChanged_ = true;
  return true;
}

void Window::SaveScreenshot() {
  if (auto name = screenshots_.Save(frames_.Newest())) {
    std::printf("Saved screenshot %s\n", name->c_str());
    std::fflush(stdout);
  } else {
    std::fprintf(stderr, "veltribo: %s\n", name.message().c_str());
  }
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

void Window::HandleEvent(const SDL_Event& e) {
  // The text of a key comes right after its key event; only that one is dropped.
  const bool dropText = dropResumeText_;
  dropResumeText_ = false;
  if (HandlePadEvent(e)) return;
  switch (e.type) {
    case SDL_QUIT: RequestClose(); break;
    case SDL_AUDIODEVICEREMOVED:
      // The game goes on without sound, as it does when there is no device.
      if (!e.adevice.iscapture && audio_ && audio_->LoseDevice(e.adevice.which))
        std::fprintf(stderr, "veltribo: the audio device went away; the game runs silent\n");
      break;
    case SDL_KEYDOWN: {
      const auto& k = e.key;
      const bool alt = k.keysym.mod & KMOD_ALT;
      if (k.keysym.sym == SDLK_F11 || (alt && (k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER))) {
        if (!k.repeat) ToggleFullscreen();
        break;
      }
      if (k.keysym.sym == SDLK_F12) {
        if (!k.repeat) SaveScreenshot();
        break;
      }
      // Held, the volume keys repeat; F1 does not.
      if (k.keysym.sym == SDLK_F1 && k.repeat) break;
      if (HandleOverlayKey(k.keysym.sym)) break;
      if (paused_) {
        // As the PC's Pause: the next key ends it and goes nowhere else.
        if (!k.repeat && !IsModifier(k.keysym.sym) && k.keysym.sym != SDLK_PAUSE) {
          SetPaused(false);
          dropResumeText_ = true;
        }
        break;
      }
      if (k.keysym.sym == SDLK_PAUSE) {
        if (!k.repeat) SetPaused(true);
        break;
      }
      if (auto key = KeyFor(k)) GiveGame(BoundKey(options_.bindings, std::move(*key)));
      break;
    }
    case SDL_TEXTINPUT:
      if (dropText || paused_) break;
      for (const char* c = e.text.text; *c; ++c) {
        const auto u = static_cast<unsigned char>(*c);
        if (u >= 0x20 && u < 0x7F) GiveGame(BoundKey(options_.bindings, std::string(1, *c)));
      }
      break;
    default: break;
  }
}

void Window::Present(const std::uint8_t* pixels, int w, int h, SDL_Texture* texture) {
  const std::size_t n = static_cast<std::size_t>(w) * h;
  if (argb_.size() != n || texture != shownTexture_) {
    argb_.assign(n, palette_[0]);
    shown_.assign(n, 0);
    shownTexture_ = texture;
  }
  // From one pass to the next only a few hundred pixels change: compare eight
  // at a time and expand through the palette only those that did.
  std::uint8_t* shown = shown_.data();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t now, was;
    std::memcpy(&now, pixels + i, 8);
    std::memcpy(&was, shown + i, 8);
    if (now == was) continue;
    for (std::size_t j = i; j < i + 8; ++j) argb_[j] = palette_[pixels[j]];
    std::memcpy(shown + i, &now, 8);
  }
  for (; i < n; ++i) argb_[i] = palette_[shown[i] = pixels[i]];
  SDL_UpdateTexture(texture, nullptr, argb_.data(), w * 4);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const PixelRect r = PresentationRect(ow, oh, options_.integerScale);
  const SDL_Rect dest{r.x, r.y, r.w, r.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture, nullptr, &dest);
  if (texture == screenTexture_) overlay_->Draw(r, Clock::now());
  SDL_RenderPresent(renderer_);
}

void Window::ShowFatalScreen(const FatalError& error, bool interactive) {
  TextScreen text;
  text.Print(FatalErrorReportText(error) + "\nHit any key to return to system\n");
  termios saved{};
  const bool raw = interactive && ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (interactive) {
    std::fputs("\nHit any key to return to system", stdout);
    std::fflush(stdout);
  }
  if (raw) {
    termios t = saved;
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
  }
  // A short pause, then keys typed before the report are dropped.
  SDL_Delay(300);
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  if (raw) ::tcflush(STDIN_FILENO, TCIFLUSH);
  bool done = false;
  while (!done) {
    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED))
      Present(text.pixels().data(), TextScreen::kWidth, TextScreen::kHeight, textTexture_);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, raw ? 50 : 500)) {
      do {
        if (e.type == SDL_QUIT || e.type == SDL_KEYDOWN) done = true;
      } while (SDL_PollEvent(&e));
    }
    if (StopSignal() != 0) done = true;
    if (raw) {
      pollfd pfd{STDIN_FILENO, POLLIN, 0};
      if (::poll(&pfd, 1, 0) > 0) {
        char c;
        if (::read(STDIN_FILENO, &c, 1) >= 0) done = true;
      }
    }
  }
  if (raw) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  if (interactive) {
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }
}

int Window::Run() {
  run_.emplace(options_);
  if (!run_->Prepare()) return kExitUsage;
  SetShipIcon(window_, run_->dataDir());
  // Without a device the game runs silent; --wav and --opl-log still work.
  if (!options_.mute) {
    std::string warning;
    audio_ = SdlAudio::Open(&warning);
    if (audio_)
      run_->SetLiveSound(audio_.get());
    else
      std::fprintf(stderr, "veltribo: %s\n", warning.c_str());
  }
  std::thread game([this] { GameThread(); });

  std::array<std::uint8_t, kScreenBytes> frame{};
  std::uint64_t serial = 0;
  // The newest pass is shown once per refresh of the display. With a vertical
  // sync the present itself waits for the refresh, so wake a little early.
  const auto beat = vsync_ ? refresh_ - std::min<Clock::duration>(refresh_ / 4, std::chrono::milliseconds(3))
                           : refresh_;
  auto nextPresent = Clock::now();
  bool dirty = true;
  while (!gameEnded_) {
    SDL_Event e;
    // Sleep until something happens: a key, a window event, the next present,
    // or a held pad button's next repeat. A hidden window only listens.
    const auto flags = SDL_GetWindowFlags(window_);
    const bool visible = !(flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
    long long timeout = 250;
    if (visible && !paused_) {
      const auto untilPresent =
          std::chrono::ceil<std::chrono::milliseconds>(nextPresent - Clock::now()).count();
      timeout = std::clamp<long long>(untilPresent, 0, timeout);
    }
    if (pads_ && !paused_) {
      if (const auto due = pads_->NextRepeat()) {
        const auto wait = due->count() - static_cast<long long>(SDL_GetTicks64());
        timeout = std::clamp<long long>(wait, 0, timeout);
      }
    }
    if (SDL_WaitEventTimeout(&e, static_cast<int>(timeout))) {
      do {
        if (e.type != wakeEvent_) HandleEvent(e);
        if (e.type == SDL_WINDOWEVENT) dirty = true;
      } while (SDL_PollEvent(&e));
    }
    if (pads_ && !paused_) {
      std::vector<std::string> repeats;
      pads_->Repeat(std::chrono::milliseconds(SDL_GetTicks64()), repeats);
      for (auto& key : repeats) GiveGame(std::move(key));
    }
    // A signal ends the run as closing the window does, paused or not.
    if (StopSignal() != 0 && !closeRequested_) RequestClose();
    if (gameEnded_) break;
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) continue;
    const auto now = Clock::now();
    if (!cardTaken_ && gameReadAKey_.load(std::memory_order_relaxed)) TakeCard();  // a key script's
    const auto overlayDue = overlay_->NextChange();
    if (overlayChanged_ || (overlayDue && now >= *overlayDue)) dirty = true;
    overlayChanged_ = false;
    if (now < nextPresent && !dirty) continue;
    const bool fresh = frames_.TakeIfNewer(serial, frame);
    if (fresh || dirty) Present(frame.data(), kScreenWidth, kScreenHeight, screenTexture_);
    dirty = false;
    // Keep the beat, but never try to make up for presents that were missed.
    nextPresent += beat;
    if (nextPresent < now) nextPresent = now + beat;
  }
  game.join();

  const int status = run_->Finish(veltribo::Run::Report::kPrintOnly);
  if (const auto& fatal = run_->fatal()) ShowFatalScreen(*fatal, ConsoleIsInteractive());
  return status;
}

}  // namespace

int RunWindow(const Options& options) {
  // This module holds its own copy of the run's state: its handlers replace
  // the program's, before SDL would put its own in.
  InstallStopSignals();
  Window window(options);
  std::string error;
  if (!window.Open(&error)) {
    std::fprintf(stderr, "veltribo: %s (try --headless)\n", error.c_str());
    return kExitFatal;
  }
  return window.Run();
}

}  // namespace veltribo
