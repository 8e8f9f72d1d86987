#include "frontends/shell/play_session.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

#include "formats/key_names.h"
#include "frontends/run/stop_signals.h"
#include "frontends/shell/key_bindings.h"
#include "frontends/shell/presentation.h"

namespace veltribo {

PlaySession::PlaySession(Config config)
    : config_(std::move(config)),
      held_(config_.repeat),
      knob_(config_.volume),
      options_(config_.optionsHas) {}

PlaySession::~PlaySession() = default;

HeldInputs::Time PlaySession::Ms(Clock::time_point t) {
  return std::chrono::duration_cast<HeldInputs::Time>(t.time_since_epoch());
}

Status PlaySession::Begin(const Options& options) {
  outcome_.reset();
  state_ = FlightState::kIdle;
  theatre_.reset();
  keeper_.reset();
  observers_.clear();
  if (!haveSettings_) SetSettings(options);
  run_.emplace(options);
  if (Status ready = run_->Prepare(); !ready) {
    run_.reset();
    return ready;
  }
  if (!config_.keepIn.empty() && settings_.keepFlights != 0)
    keeper_ = std::make_unique<FlightKeeper>(config_.keepIn, options, std::time(nullptr));
  Attach();
  return {};
}

SessionAnswer PlaySession::Start(Clock::time_point now) {
  state_ = FlightState::kFlying;
  card_ = CardOfControls();  // each flight starts with the card
  menu_ = Menu::kNone;
  holdThis_ = false;
  held_.ReleaseAll();
  keysHeld_.ReleaseAll();
  pendingHeld_.clear();
  dropText_ = false;
  // The page's display may run at 30 Hz: a slow frame's passes are still
  // made up there, a hidden tab's are not.
  schedule_ = PassSchedule(run_->options().fps, config_.wakes == Wakes::kEachFrame ? 4 : 2);
  schedule_.Restart(now);
  // The knob is kept from one flight to the next.
  if (knob_.heard() != run_->volume()) run_->SetVolume(knob_.heard());
  SessionAnswer answer{.redraw = true, .title = true};
  if (!run_->Start()) return answer |= End();
  // A key script plays in the theatre; the headless runner plays it without one.
  if (const KeyTrack* track = run_->keyTrack()) {
    theatre_ = std::make_unique<ReplayTheatre>(*track, run_->seedUsed(), run_->dataDir(),
                                               run_->options().frames);
    state_ = FlightState::kReplaying;
    watched_ = 0;
    speed_ = kOneTimes;
    hushed_ = chaseEnd_ = false;
    Repace(now);
  } else if (keeper_) {
    keeper_->Live();
  }
  return answer;
}

void PlaySession::SetLiveSound(fm::LiveOutput* live) {
  gate_.To(live);
  if (run_) run_->SetLiveSound(live ? &gate_ : nullptr);
}

void PlaySession::AddObserver(PassObserver* observer) {
  observers_.push_back(observer);
  if (run_) run_->AddObserver(observer);
}

void PlaySession::Attach() {
  if (gate_.to()) run_->SetLiveSound(&gate_);
  if (keeper_) run_->AddObserver(keeper_.get());
  for (auto* o : observers_) run_->AddObserver(o);
}

SessionAnswer PlaySession::Stop() {
  if (!run_ || run_->ended() || outcome_) return {};
  // A replay ends where it is watched: the outputs hold the flight to there
  // (flown again when they went further, unless they stream).
  if (theatre_ && watched_ > run_->passesDone()) CatchUp(watched_, std::nullopt);
  if (theatre_ && watched_ < run_->passesDone() && run_->hasOutputs() && !run_->streamsOutputs() &&
      !FlyAgainTo(watched_))
    return End();
  run_->Stop();
  return End();
}

SessionAnswer PlaySession::End() {
  outcome_ = run_->Finish();
  if (keeper_) keeper_->Finish();
  // The report is printed too; the frontend then shows it on its own screen.
  ShowOutcome(*outcome_, false);
  state_ = outcome_->fatal ? FlightState::kOver : FlightState::kIdle;
  held_.ReleaseAll();
  keysHeld_.ReleaseAll();
  menu_ = Menu::kNone;
  theatre_.reset();
  return {.redraw = true, .title = true, .ended = true};
}

SessionAnswer PlaySession::SetPaused(bool paused, Clock::time_point now) {
  state_ = paused ? FlightState::kPaused : FlightState::kFlying;
  // After a pause the timetable starts afresh: no catching up.
  if (!paused) schedule_.Restart(now);
  // Whatever is held while paused stays silent until it is pressed anew.
  held_.Hush();
  keysHeld_.HushAll();
  return {.redraw = true, .title = true};
}

// The player gives the game a key.
SessionAnswer PlaySession::Give(const std::string& key) {
  if (state_ != FlightState::kFlying) return {};
  run_->keyboard().Push(key);
  SessionAnswer answer{.keyGiven = true};
  answer.redraw = card_.GameGotKey();
  return answer;
}

// As the PC's Pause: any key ends a pause (KeyActionFor), and so does a pad's
// button or stick, which then goes nowhere else.
SessionAnswer PlaySession::Held(bool pressed, const std::vector<std::string>& keys,
                                Clock::time_point now) {
  dropText_ = false;
  if (state_ == FlightState::kPaused) return pressed ? SetPaused(false, now) : SessionAnswer{};
  SessionAnswer answer;
  for (const auto& key : keys) answer |= Give(key);
  return answer;
}

namespace {

// A key of the keyboard among the held inputs, by its name.
HeldKeyRepeat::Input KeyboardInput(std::string_view name) {
  constexpr int kKeyboard = -2;  // beside the pads and the touch screen
  return {kKeyboard, static_cast<int>(std::hash<std::string_view>{}(name)&0x7fffffff)};
}

bool Moves(std::string_view key) {
  return key == "up" || key == "down" || key == "left" || key == "right";
}

}  // namespace

std::vector<std::string> MenuPanelLines(const SessionOverlay& shown,
                                        const std::vector<std::string>& card, int* first) {
  *first = 0;
  if (shown.list) return shown.menu;
  // In a replay, the theatre's card.
  std::vector<std::string> lines = shown.replay.empty() ? card : TheatreCard();
  lines.emplace_back();
  *first = static_cast<int>(lines.size());
  lines.insert(lines.end(), shown.menu.begin(), shown.menu.end());
  return lines;
}

void PlaySession::SetKnob(int level, bool muted) {
  knob_ = VolumeKnob(level);
  if (muted) knob_.ToggleMute();
  if (run_ && !run_->ended()) run_->SetVolume(knob_.heard());
}

void PlaySession::SetSettings(const Options& settings) {
  settings_ = settings;
  haveSettings_ = true;
  SteadyRepeat();
}

// Steady: after a quarter of a second, the rate chosen.
void PlaySession::SteadyRepeat() {
  const int rate = std::max(1, settings_.keyRepeat);
  const HeldKeyRepeat::Time interval{1000 / rate};
  keysHeld_ = HeldKeyRepeat({std::max(interval, HeldKeyRepeat::Time(250)), interval});
  pendingHeld_.clear();
}

SessionAnswer PlaySession::Key(const KeyPress& press, bool repeat, Clock::time_point now) {
  if (menu_ != Menu::kNone) {
    const WindowKey window = WindowKeyFor(press);
    // A key to bind may be any, the window's own to be refused.
    if (window == WindowKey::kNone || (menu_ == Menu::kOptions && options_.binding())) {
      dropText_ = true;
      if (repeat && !Moves(press.key)) return {.taken = true};
      SessionAnswer answer = MenuKey(press, now);
      answer.taken = true;
      return answer;
    }
    // The menu holds the game already.
    if (window == WindowKey::kPause) return {.taken = true};
  }
  const KeyAction action = KeyActionFor(press, repeat, state_);
  // The text a key types, when it has been dealt with, goes nowhere.
  dropText_ = action != KeyAction::kGame;
  if (action != KeyAction::kGame) {
    SessionAnswer answer = Act(action, now);
    answer.taken = action != KeyAction::kIgnore;
    return answer;
  }
  const bool steady = settings_.keyRepeat > 0;
  // Held keys repeat in the session's timetable, not the desktop's.
  if (steady && repeat) {
    dropText_ = true;
    return {.taken = true};
  }
  // Else its text, if it types any, decides.
  auto key = GameKeyFor(press);
  if (!key) {
    if (steady) pendingHeld_ = press.key;
    return {};
  }
  dropText_ = true;
  const std::string given = BoundKey(settings_.bindings, std::move(*key));
  if (steady && state_ == FlightState::kFlying)
    keysHeld_.Press(KeyboardInput(press.key), given, Ms(now));
  SessionAnswer answer = Give(given);
  answer.taken = true;
  return answer;
}

SessionAnswer PlaySession::KeyUp(const KeyPress& press, Clock::time_point) {
  keysHeld_.Release(KeyboardInput(press.key));
  if (pendingHeld_ == press.key) pendingHeld_.clear();
  return {};
}

SessionAnswer PlaySession::Text(std::string_view text, Clock::time_point now) {
  const bool drop = std::exchange(dropText_, false);
  const std::string held = std::exchange(pendingHeld_, {});
  if (drop || state_ != FlightState::kFlying) return {};
  SessionAnswer answer;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) continue;
    const std::string given = BoundKey(settings_.bindings, std::string(1, c));
    if (!held.empty() && text.size() == 1) keysHeld_.Press(KeyboardInput(held), given, Ms(now));
    answer |= Give(given);
  }
  return answer;
}

SessionAnswer PlaySession::Act(KeyAction action, Clock::time_point now) {
  switch (action) {
    case KeyAction::kFullscreen:
      settings_.fullscreen = !settings_.fullscreen;
      changed_.fullscreen = settings_.fullscreen;
      return {.fullscreen = true, .remember = true};
    case KeyAction::kScreenshot:
      return {.screenshot = true};
    case KeyAction::kPause:
    case KeyAction::kUnpause:
      return SetPaused(action == KeyAction::kPause, now);
    case KeyAction::kCard:
      if (menu_ != Menu::kNone) return CloseMenu(now);
      card_.Toggle();
      // In a flight or a replay the card holds it and offers its menu.
      if ((!config_.keepIn.empty() || config_.cardMenu) && card_.shown() &&
          (state_ == FlightState::kFlying || InReplay(state_)))
        return OpenMenu(now);
      return {.redraw = true};
    case KeyAction::kDismiss:
      return Dismiss();
    case KeyAction::kReplayPlay:
    case KeyAction::kReplayBack:
    case KeyAction::kReplayForward:
    case KeyAction::kReplayFaster:
    case KeyAction::kReplaySlower:
    case KeyAction::kReplayStart:
    case KeyAction::kReplayEnd:
    case KeyAction::kTakeOver:
    case KeyAction::kReplayQuit:
      return Theatre(action, now);
    default:
      break;
  }
  // F8, F9 and F10: heard at once, and recorded from the next pass.
  if (!knob_.Turn(action)) return {};
  if (run_ && !run_->ended()) run_->SetVolume(knob_.heard());
  SessionAnswer answer = Note(VolumeNoteText(knob_.level(), knob_.muted()), now);
  answer.volume = answer.remember = true;
  changed_.volume = knob_.level();
  changed_.mute = knob_.muted();
  return answer;
}

SessionAnswer PlaySession::OpenMenu(Clock::time_point now) {
  menuFrom_ = state_;
  menu_ = Menu::kCard;
  chosen_ = 0;
  if (state_ == FlightState::kFlying) return SetPaused(true, now);
  if (state_ == FlightState::kReplaying) state_ = FlightState::kReplayPaused;
  return {.redraw = true, .title = true};
}

SessionAnswer PlaySession::CloseMenu(Clock::time_point now) {
  menu_ = Menu::kNone;
  if (card_.shown()) card_.Toggle();
  if (menuFrom_ == FlightState::kFlying && state_ == FlightState::kPaused)
    return SetPaused(false, now);
  if (menuFrom_ == FlightState::kReplaying && state_ == FlightState::kReplayPaused) {
    state_ = FlightState::kReplaying;
    Repace(now);
  }
  return {.redraw = true, .title = true};
}

namespace {

// The pad's own mapping of the theatre: the d-pad as the arrows, A pauses
// and plays on, B takes over, Back ends, Start goes to the start.
KeyAction PadTheatreAction(PadButton button) {
  switch (button) {
    case PadButton::kDpadLeft:
      return KeyAction::kReplayBack;
    case PadButton::kDpadRight:
      return KeyAction::kReplayForward;
    case PadButton::kDpadUp:
      return KeyAction::kReplayFaster;
    case PadButton::kDpadDown:
      return KeyAction::kReplaySlower;
    case PadButton::kSouth:
      return KeyAction::kReplayPlay;
    case PadButton::kEast:
      return KeyAction::kTakeOver;
    case PadButton::kBack:
      return KeyAction::kReplayQuit;
    case PadButton::kStart:
      return KeyAction::kReplayStart;
    case PadButton::kOther:
      break;
  }
  return KeyAction::kTaken;
}

}  // namespace

namespace {

// A pad's button as the key the menus take: the d-pad as the arrows, A as
// Return, B as Esc ("": none).
std::string_view PadMenuKey(PadButton button) {
  switch (button) {
    case PadButton::kDpadUp:
      return "up";
    case PadButton::kDpadDown:
      return "down";
    case PadButton::kDpadLeft:
      return "left";
    case PadButton::kDpadRight:
      return "right";
    case PadButton::kSouth:
      return "enter";
    case PadButton::kEast:
      return "esc";
    default:
      return "";
  }
}

}  // namespace

SessionAnswer PlaySession::Pad(const PadEvent& event, Clock::time_point now) {
  if (menu_ != Menu::kNone) {
    if (event.kind != PadEvent::Kind::kButton || !event.down) return {};
    const std::string_view key = PadMenuKey(event.button);
    return key.empty() ? SessionAnswer{} : MenuKey({.key = key}, now);
  }
  if (InReplay(state_)) {
    if (event.kind != PadEvent::Kind::kButton || !event.down) return {};
    return Theatre(PadTheatreAction(event.button), now);
  }
  std::vector<std::string> keys;
  const bool pressed = held_.Pad(event, Ms(now), keys);
  return Held(pressed, keys, now);
}

SessionAnswer PlaySession::Touch(int code, const std::optional<std::string>& key, bool down,
                                 Clock::time_point now) {
  if (menu_ != Menu::kNone) {
    // The arrows and Esc as themselves, Pause as Return.
    if (!down) return {};
    const std::string name = key ? KeyName(*key) : "enter";
    return MenuKey({.key = name}, now);
  }
  if (InReplay(state_)) {
    // The touch screen's own mapping: Pause pauses and plays on, the arrows
    // seek, the engine (Up) plays faster and the fire (Down) slower, Esc ends.
    if (!down) return {};
    return Theatre(key ? TheatreActionFor(KeyName(*key)) : KeyAction::kReplayPlay, now);
  }
  if (!key) {
    // The touch screen's Pause holds the game, and lets it go on.
    if (!down || (state_ != FlightState::kFlying && state_ != FlightState::kPaused)) return {};
    return SetPaused(state_ == FlightState::kFlying, now);
  }
  std::vector<std::string> keys;
  const bool pressed = held_.Touch(code, key, down, Ms(now), keys);
  return Held(pressed, keys, now);
}

std::vector<std::string> PlaySession::CardMenuItems() const {
  if (config_.keepIn.empty()) return {"OPTIONS"};
  return {"KEPT FLIGHTS", "OPTIONS"};
}

SessionAnswer PlaySession::OptionsDo(const std::function<OptionsEffect()>& act,
                                     Clock::time_point now) {
  const Options before = settings_;
  const OptionsEffect effect = act();
  SessionAnswer answer{.redraw = effect.redraw,
                       .settings = effect.settings,
                       .save = effect.save,
                       .remember = effect.remember};
  if (effect.sound) {
    if (run_ && !run_->ended()) run_->SetVolume(knob_.heard());
    answer.volume = true;
    changed_.volume = knob_.level();
    changed_.mute = knob_.muted();
  }
  if (settings_.fullscreen != before.fullscreen) changed_.fullscreen = settings_.fullscreen;
  if (settings_.textSize != before.textSize) changed_.textSize = settings_.textSize;
  if (settings_.keyRepeat != before.keyRepeat) SteadyRepeat();
  if (!effect.note.empty()) answer |= Note(effect.note, now);
  if (effect.back) {
    menu_ = Menu::kCard;
    chosen_ = static_cast<int>(CardMenuItems().size()) - 1;  // on OPTIONS
  }
  return answer;
}

SessionAnswer PlaySession::Click(int line, Clock::time_point now) {
  switch (menu_) {
    case Menu::kNone:
      return {};
    case Menu::kOptions:
      return OptionsDo([&] { return options_.Click(line, settings_, knob_); }, now);
    case Menu::kCard:
      if (line < 0 || line >= static_cast<int>(CardMenuItems().size())) return {};
      chosen_ = line;
      break;
    case Menu::kFlights: {
      // Under the list's two lines of its head.
      const int i = ListFrom() + line - 2;
      if (line < 2 || i >= static_cast<int>(flights_.size())) return {};
      chosen_ = i;
      break;
    }
  }
  return MenuKey({.key = "enter"}, now);
}

SessionAnswer PlaySession::MenuKey(const KeyPress& press, Clock::time_point now) {
  if (menu_ == Menu::kOptions)
    return OptionsDo([&] { return options_.Key(press, settings_, knob_); }, now);
  const std::vector<std::string> card = CardMenuItems();
  const int items = static_cast<int>(menu_ == Menu::kCard ? card.size() : flights_.size());
  if (press.key == "up" || press.key == "down") {
    if (items > 0) chosen_ = (chosen_ + (press.key == "up" ? items - 1 : 1)) % items;
    return {.redraw = true};
  }
  if (press.key == "esc") {
    if (menu_ == Menu::kFlights) {
      menu_ = Menu::kCard;
      chosen_ = 0;
      return {.redraw = true};
    }
    return CloseMenu(now);
  }
  if (press.key != "enter") return {};
  if (menu_ == Menu::kCard) {
    if (card[static_cast<std::size_t>(chosen_)] == "OPTIONS") {
      menu_ = Menu::kOptions;
      options_ = OptionsScreen(config_.optionsHas);
      options_.SetRows(menuRows_);
      return {.redraw = true};
    }
    flights_ = ListKeptFlights(config_.keepIn);
    menu_ = Menu::kFlights;
    chosen_ = 0;
    return {.redraw = true};
  }
  if (flights_.empty()) return {};
  return PlayKept(flights_[static_cast<std::size_t>(chosen_)], now);
}

// The flight under way ends (kept), and the one chosen plays in the theatre,
// writing nothing the options name.
SessionAnswer PlaySession::PlayKept(const KeptFlight& flight, Clock::time_point now) {
  Options next = run_->options();
  next.keysFile = flight.path;
  next.seed.reset();
  next.frames.reset();
  for (std::string* output : {&next.recordFile, &next.traceFile, &next.oplLogFile, &next.wavFile,
                              &next.gifFile, &next.screenshotFile})
    output->clear();
  menu_ = Menu::kNone;
  SessionAnswer answer = Stop();
  answer.ended = false;
  if (Status ready = Begin(next); !ready) {
    ShowPrepareError(ready.error());
    return answer |= Note("CANNOT PLAY IT", now);
  }
  answer |= Start(now);
  holdThis_ = true;
  card_.Toggle();  // the card goes: the replay is to be seen
  return answer;
}

SessionAnswer PlaySession::Dismiss() {
  if (state_ != FlightState::kOver) return {};
  state_ = FlightState::kIdle;
  return {.redraw = true, .dismissed = true};
}

SessionAnswer PlaySession::Note(std::string text, Clock::time_point now) {
  note_ = std::move(text);
  ++noteNumber_;
  noteUntil_ = now + kVolumeNoteFor;
  return {.redraw = true};
}

SessionAnswer PlaySession::Tick(Clock::time_point now) {
  SessionAnswer answer;
  // The volume note goes by itself.
  if (noteUntil_ && now >= *noteUntil_) {
    noteUntil_.reset();
    answer.redraw = true;
  }
  if (state_ != FlightState::kFlying && state_ != FlightState::kPaused && !InReplay(state_))
    return answer;
  // A signal ends the run as closing the window does, paused or not.
  if (StopSignal() != 0) return answer |= Stop();
  if (InReplay(state_)) return answer |= ReplayTick(now);
  if (state_ != FlightState::kFlying) return answer;
  std::vector<std::string> repeats;
  held_.Due(Ms(now), repeats);
  keysHeld_.Due(Ms(now), repeats);
  for (const auto& key : repeats) answer |= Give(key);
  return answer |= RunDuePasses(now);
}

SessionAnswer PlaySession::RunDuePasses(Clock::time_point now) {
  SessionAnswer answer;
  // Unpaced, a turn lasts as long as the clock says, whatever the caller's `now`.
  const bool paced = schedule_.paced();
  schedule_.BeginTurn(paced ? now : config_.clock());
  while (state_ == FlightState::kFlying) {
    const auto due = schedule_.Take(paced ? now : config_.clock());
    if (!due) break;
    if (beforePass_) beforePass_(*due);
    const bool more = run_->Step();
    answer.redraw = true;
    // A key script's first key takes the card too.
    if (!run_->state().lastKey.empty()) card_.GameGotKey();
    if (!more) answer |= End();
  }
  return answer;
}

std::optional<PlaySession::Clock::time_point> PlaySession::NextDue() const {
  std::optional<Clock::time_point> soonest = noteUntil_;
  auto consider = [&](Clock::time_point t) {
    if (!soonest || t < *soonest) soonest = t;
  };
  if (InReplay(state_)) {
    // Kept states to build, or the run behind the pass watched: at once.
    if (!theatre_->built() || chaseEnd_ || run_->passesDone() < watched_ ||
        (state_ == FlightState::kReplaying && run_->options().fps <= 0))
      return Clock::time_point{};
    if (state_ == FlightState::kReplaying) consider(DueOf(watched_ + 1));
  }
  if (state_ == FlightState::kFlying) {
    consider(schedule_.next());
    if (const auto repeat = held_.NextDue()) consider(Clock::time_point(*repeat));
    if (const auto repeat = keysHeld_.NextDue()) consider(Clock::time_point(*repeat));
  }
  return soonest;
}

SessionOverlay PlaySession::overlay(Clock::time_point now) const {
  SessionOverlay shown;
  shown.card = card_.shown();
  shown.paused = state_ == FlightState::kPaused;
  shown.textSize = settings_.textSize;
  const auto item = [&](int i, const std::string& text) {
    return (i == chosen_ ? "> " : "  ") + text;
  };
  if (menu_ == Menu::kCard) {
    const std::vector<std::string> card = CardMenuItems();
    for (int i = 0; i < static_cast<int>(card.size()); ++i)
      shown.menu.push_back(item(i, card[static_cast<std::size_t>(i)]));
    shown.menu.emplace_back(InReplay(state_) ? "F1 OR ESC: BACK TO THE REPLAY"
                                             : "F1 OR ESC: BACK TO THE FLIGHT");
  } else if (menu_ == Menu::kOptions) {
    shown.options = shown.list = true;
    shown.menu = options_.Lines(settings_, knob_);
  } else if (menu_ == Menu::kFlights) {
    shown.list = true;
    shown.menu = {"KEPT FLIGHTS: RETURN PLAYS, ESC GOES BACK", ""};
    if (flights_.empty()) shown.menu.push_back("  NONE YET");
    // A few about the one chosen.
    const int from = ListFrom();
    for (int i = from; i < std::min(from + 8, static_cast<int>(flights_.size())); ++i) {
      const KeptFlight& f = flights_[static_cast<std::size_t>(i)];
      const std::uint64_t seconds = f.passes / kPassesPerSecond;
      char length[32];
      std::snprintf(length, sizeof length, "%3llu:%02llu",
                    static_cast<unsigned long long>(seconds / 60),
                    static_cast<unsigned long long>(seconds % 60));
      char seed[48] = "";
      if (f.seed) std::snprintf(seed, sizeof seed, "  SEED %.17g", *f.seed);
      shown.menu.push_back(item(i, f.started + length + seed));
    }
  }
  if (InReplay(state_)) {
    const int q = kSpeeds[speed_];
    shown.replay = "REPLAY";
    if (q != 4)
      shown.replay += " " + (q < 4 ? "1/" + std::to_string(4 / q) : std::to_string(q / 4)) + "X";
    if (state_ == FlightState::kReplayPaused) shown.replay += " PAUSED";
  }
  if (noteUntil_ && now < *noteUntil_) {
    shown.note = note_;
    shown.noteNumber = noteNumber_;
  }
  return shown;
}

int PlaySession::ListFrom() const {
  return std::max(0, std::min(chosen_ - 3, static_cast<int>(flights_.size()) - 8));
}

// The theatre. The run flies the passes the outputs hold, each once and in
// order, as far as the replay was watched; the pass watched, when the run is
// not there, is shown by the kept states.

const Screen& PlaySession::screen() const {
  if (theatre_ && watched_ != run_->passesDone()) return theatre_->screen();
  return run_->screen();
}

const GameState& PlaySession::shownState() const {
  if (theatre_ && watched_ != run_->passesDone()) return theatre_->state();
  return run_->state();
}

std::uint64_t PlaySession::passShown() const {
  return theatre_ ? watched_ : run_ ? run_->passesDone() : 0;
}

int PlaySession::Fps() const {
  const int fps = run_->options().fps;
  return fps > 0 ? fps : kPassesPerSecond;
}

void PlaySession::Repace(Clock::time_point now) {
  paceFrom_ = now;
  paceFromPass_ = watched_;
}

PlaySession::Clock::time_point PlaySession::DueOf(std::uint64_t pass) const {
  const auto passes = static_cast<double>(pass - paceFromPass_);
  const double seconds = passes * 4.0 / (Fps() * kSpeeds[speed_]);
  return paceFrom_ +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

bool PlaySession::AtLastPass() const {
  const auto last = theatre_->lastPass();
  return last && watched_ >= *last;
}

// One pass of the run; heard only at 1x, and not after a seek until the next shot.
bool PlaySession::StepRun(bool heard, std::optional<Clock::time_point> due) {
  gate_.Open(heard);
  if (heard && due && beforePass_) beforePass_(*due);
  const bool more = run_->Step();
  const std::string& key = run_->state().lastKey;
  if (!key.empty()) card_.GameGotKey();
  if (key == keys::kDown) hushed_ = false;
  return more;
}

// The run flies on, unheard, to `pass` (until the clock says `until`).
void PlaySession::CatchUp(std::uint64_t pass, std::optional<Clock::time_point> until) {
  while (!run_->ended() && run_->passesDone() < pass) {
    if (!StepRun(false, std::nullopt)) return;
    if (until && (run_->passesDone() & 15) == 0 && config_.clock() >= *until) return;
  }
}

// The run flown again from its start to `pass`, its outputs made anew: the
// replay is taken over or left before the furthest pass it reached.
bool PlaySession::FlyAgainTo(std::uint64_t pass) {
  const Options options = run_->options();
  const int volume = run_->volume();
  run_.reset();  // its outputs abandoned: the old files stay until the new ones take their place
  run_.emplace(options);
  if (Status ready = run_->Prepare(); !ready) {
    ShowPrepareError(ready.error());
    return false;
  }
  Attach();
  run_->SetVolume(volume);
  if (!run_->Start()) return false;
  CatchUp(pass, std::nullopt);
  return !run_->ended();
}

SessionAnswer PlaySession::Seek(std::uint64_t pass, Clock::time_point now) {
  const std::uint64_t ran = run_->passesDone();
  std::uint64_t reach = std::max(theatre_->builtTo(), ran);
  if (const auto last = theatre_->lastPass()) reach = std::min(reach, std::max(*last, ran));
  pass = std::min(pass, reach);
  if (pass > theatre_->builtTo() && pass < ran) pass = theatre_->builtTo();
  if (pass < ran && run_->streamsOutputs()) return Note("NO SEEKING BACK: AN OUTPUT STREAMS", now);
  if (pass == watched_) return {};
  watched_ = pass;
  hushed_ = true;
  gate_.Open(false);
  if (watched_ != ran) theatre_->Show(watched_);
  Repace(now);
  return {.redraw = true};
}

SessionAnswer PlaySession::TakeOver(Clock::time_point now) {
  if (run_->passesDone() < watched_) CatchUp(watched_, std::nullopt);
  if (run_->passesDone() > watched_ && !FlyAgainTo(watched_)) return End();
  if (run_->ended()) return End();
  run_->TakeOver();
  if (keeper_) keeper_->Live();  // a flight taken over is the player's: kept
  theatre_.reset();
  chaseEnd_ = false;
  state_ = FlightState::kFlying;
  gate_.Open(true);
  schedule_.Restart(now);
  return {.redraw = true, .title = true};
}

// The replay's last pass is over: the run flies the one that ends it.
SessionAnswer PlaySession::FinishReplay() {
  CatchUp(watched_, std::nullopt);
  while (!run_->ended() && StepRun(false, std::nullopt)) {
  }
  return End();
}

SessionAnswer PlaySession::Theatre(KeyAction action, Clock::time_point now) {
  const bool paused = state_ == FlightState::kReplayPaused;
  const std::uint64_t step = paused ? 1 : 5 * static_cast<std::uint64_t>(Fps());
  switch (action) {
    case KeyAction::kReplayPlay:
      if (!paused) {
        state_ = FlightState::kReplayPaused;
        return {.redraw = true, .title = true};
      }
      // Held on its last pass, the replay plays on to its end.
      if (AtLastPass() && theatre_->ends()) return FinishReplay();
      state_ = FlightState::kReplaying;
      Repace(now);
      return {.redraw = true, .title = true};
    case KeyAction::kReplayBack:
      return Seek(watched_ - std::min(watched_, step), now);
    case KeyAction::kReplayForward:
      return Seek(watched_ + step, now);
    case KeyAction::kReplayFaster:
    case KeyAction::kReplaySlower: {
      const int to = std::clamp(speed_ + (action == KeyAction::kReplayFaster ? 1 : -1), 0,
                                static_cast<int>(std::size(kSpeeds)) - 1);
      if (to == speed_) return {};
      speed_ = to;
      Repace(now);
      return {.redraw = true};
    }
    case KeyAction::kReplayStart:
      return Seek(0, now);
    case KeyAction::kReplayEnd:
      chaseEnd_ = !theatre_->built();
      return Seek(~std::uint64_t{0}, now);
    case KeyAction::kTakeOver:
      return TakeOver(now);
    case KeyAction::kReplayQuit:
      return Stop();
    default:
      return {};
  }
}

SessionAnswer PlaySession::ReplayTick(Clock::time_point now) {
  SessionAnswer answer;
  // The kept states, a slice at a time, and the run behind the pass watched.
  const auto until = config_.clock() + std::chrono::milliseconds(4);
  while (theatre_->Build(64) && config_.clock() < until) {
  }
  if (chaseEnd_) {
    chaseEnd_ = !theatre_->built();
    answer |= Seek(~std::uint64_t{0}, now);
  }
  if (run_->passesDone() < watched_) CatchUp(watched_, until);
  if (state_ != FlightState::kReplaying) return answer;
  const std::uint64_t before = watched_;
  // Unpaced, a replay plays as fast as it can, in turns of the clock, and
  // ends by itself.
  const bool paced = run_->options().fps > 0;
  const auto turnEnd = config_.clock() + std::chrono::milliseconds(8);
  // After a stall the timetable starts afresh.
  if (paced && now - DueOf(watched_ + 1) > std::chrono::milliseconds(500)) Repace(now);
  while (state_ == FlightState::kReplaying &&
         (paced ? DueOf(watched_ + 1) <= now : config_.clock() < turnEnd)) {
    if (AtLastPass()) {
      if (!theatre_->ends()) return answer |= TakeOver(now);
      // A fault is not held: its report is the end to see.
      if ((config_.holdAtEnd || holdThis_) && paced && !theatre_->faults()) {
        state_ = FlightState::kReplayPaused;
        return answer |= SessionAnswer{.redraw = true, .title = true};
      }
      return answer |= FinishReplay();
    }
    if (run_->passesDone() == watched_) {
      if (!StepRun(speed_ == kOneTimes && !hushed_, DueOf(watched_ + 1))) return answer |= End();
      ++watched_;
    } else if (watched_ < theatre_->builtTo()) {
      ++watched_;
    } else {
      break;  // the kept states are not there yet
    }
  }
  if (watched_ != before) {
    if (watched_ != run_->passesDone()) theatre_->Show(watched_);
    answer.redraw = true;
  }
  return answer;
}

const char* PlaySession::title() const { return WindowTitle(state_ == FlightState::kPaused); }

}  // namespace veltribo
