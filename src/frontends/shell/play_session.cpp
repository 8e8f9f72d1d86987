#include "frontends/shell/play_session.h"

#include <utility>

#include "frontends/run/stop_signals.h"
#include "frontends/shell/key_bindings.h"
#include "frontends/shell/presentation.h"

namespace veltribo {

PlaySession::PlaySession(Config config)
    : config_(std::move(config)), held_(config_.repeat), knob_(config_.volume) {}

PlaySession::~PlaySession() = default;

HeldInputs::Time PlaySession::Ms(Clock::time_point t) {
  return std::chrono::duration_cast<HeldInputs::Time>(t.time_since_epoch());
}

Status PlaySession::Begin(const Options& options) {
  outcome_.reset();
  state_ = FlightState::kIdle;
  run_.emplace(options);
  if (Status ready = run_->Prepare(); !ready) {
    run_.reset();
    return ready;
  }
  return {};
}

SessionAnswer PlaySession::Start(Clock::time_point now) {
  state_ = FlightState::kFlying;
  card_ = CardOfControls();  // each flight starts with the card
  held_.ReleaseAll();
  dropText_ = false;
  // The page's display may run at 30 Hz: a slow frame's passes are still
  // made up there, a hidden tab's are not.
  schedule_ = PassSchedule(run_->options().fps, config_.wakes == Wakes::kEachFrame ? 4 : 2);
  schedule_.Restart(now);
  // The knob is kept from one flight to the next.
  if (knob_.heard() != run_->volume()) run_->SetVolume(knob_.heard());
  SessionAnswer answer{.redraw = true, .title = true};
  if (!run_->Start()) answer |= End();
  return answer;
}

SessionAnswer PlaySession::Stop() {
  if (!run_ || run_->ended() || outcome_) return {};
  run_->Stop();
  return End();
}

SessionAnswer PlaySession::End() {
  outcome_ = run_->Finish();
  // The report is printed too; the frontend then shows it on its own screen.
  ShowOutcome(*outcome_, false);
  state_ = outcome_->fatal ? FlightState::kOver : FlightState::kIdle;
  held_.ReleaseAll();
  return {.redraw = true, .title = true, .ended = true};
}

SessionAnswer PlaySession::SetPaused(bool paused, Clock::time_point now) {
  state_ = paused ? FlightState::kPaused : FlightState::kFlying;
  // After a pause the timetable starts afresh: no catching up.
  if (!paused) schedule_.Restart(now);
  // Whatever is held while paused stays silent until it is pressed anew.
  held_.Hush();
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

SessionAnswer PlaySession::Key(const KeyPress& press, bool repeat, Clock::time_point now) {
  const KeyAction action = KeyActionFor(press, repeat, state_);
  // The text a key types, when it has been dealt with, goes nowhere.
  dropText_ = action != KeyAction::kGame;
  if (action != KeyAction::kGame) {
    SessionAnswer answer = Act(action, now);
    answer.taken = action != KeyAction::kIgnore;
    return answer;
  }
  // Else its text, if it types any, decides.
  auto key = GameKeyFor(press);
  if (!key) return {};
  dropText_ = true;
  SessionAnswer answer = Give(BoundKey(run_->options().bindings, std::move(*key)));
  answer.taken = true;
  return answer;
}

SessionAnswer PlaySession::Text(std::string_view text, Clock::time_point) {
  const bool drop = std::exchange(dropText_, false);
  if (drop || state_ != FlightState::kFlying) return {};
  SessionAnswer answer;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F)
      answer |= Give(BoundKey(run_->options().bindings, std::string(1, c)));
  }
  return answer;
}

SessionAnswer PlaySession::Act(KeyAction action, Clock::time_point now) {
  switch (action) {
    case KeyAction::kFullscreen:
      return {.fullscreen = true};
    case KeyAction::kScreenshot:
      return {.screenshot = true};
    case KeyAction::kPause:
    case KeyAction::kUnpause:
      return SetPaused(action == KeyAction::kPause, now);
    case KeyAction::kCard:
      card_.Toggle();
      return {.redraw = true};
    case KeyAction::kDismiss:
      return Dismiss();
    default:
      break;
  }
  // F8, F9 and F10: heard at once, and recorded from the next pass.
  if (!knob_.Turn(action)) return {};
  if (run_ && !run_->ended()) run_->SetVolume(knob_.heard());
  SessionAnswer answer = Note(VolumeNoteText(knob_.level(), knob_.muted()), now);
  answer.volume = true;
  return answer;
}

SessionAnswer PlaySession::Pad(const PadEvent& event, Clock::time_point now) {
  std::vector<std::string> keys;
  const bool pressed = held_.Pad(event, Ms(now), keys);
  return Held(pressed, keys, now);
}

SessionAnswer PlaySession::Touch(int code, const std::optional<std::string>& key, bool down,
                                 Clock::time_point now) {
  if (!key) {
    // The touch screen's Pause holds the game, and lets it go on.
    if (!down || (state_ != FlightState::kFlying && state_ != FlightState::kPaused)) return {};
    return SetPaused(state_ == FlightState::kFlying, now);
  }
  std::vector<std::string> keys;
  const bool pressed = held_.Touch(code, key, down, Ms(now), keys);
  return Held(pressed, keys, now);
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
  if (state_ != FlightState::kFlying && state_ != FlightState::kPaused) return answer;
  // A signal ends the run as closing the window does, paused or not.
  if (StopSignal() != 0) return answer |= Stop();
  if (state_ != FlightState::kFlying) return answer;
  std::vector<std::string> repeats;
  held_.Due(Ms(now), repeats);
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
  if (state_ == FlightState::kFlying) {
    consider(schedule_.next());
    if (const auto repeat = held_.NextDue()) consider(Clock::time_point(*repeat));
  }
  return soonest;
}

SessionOverlay PlaySession::overlay(Clock::time_point now) const {
  SessionOverlay shown;
  shown.card = card_.shown();
  shown.paused = state_ == FlightState::kPaused;
  if (noteUntil_ && now < *noteUntil_) {
    shown.note = note_;
    shown.noteNumber = noteNumber_;
  }
  return shown;
}

const char* PlaySession::title() const { return WindowTitle(state_ == FlightState::kPaused); }

}  // namespace veltribo
