#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fm/volume.h"
#include "frontends/config/player_state.h"
#include "frontends/run/outcome.h"
#include "frontends/run/run.h"
#include "frontends/shell/held_repeat.h"
#include "frontends/shell/kept_flights.h"
#include "frontends/shell/key_action.h"
#include "frontends/shell/key_press.h"
#include "frontends/shell/options_screen.h"
#include "frontends/shell/overlay_card.h"
#include "frontends/shell/pacing.h"
#include "frontends/shell/pad_buttons.h"
#include "frontends/shell/replay_theatre.h"
#include "frontends/shell/sound_gate.h"
#include "frontends/shell/volume_knob.h"

namespace veltribo {

// What a frontend must do after an input or a tick, besides drawing.
struct SessionAnswer {
  bool redraw = false;      // the picture or what is over it changed
  bool title = false;       // the title changed (PlaySession::title())
  bool fullscreen = false;  // into or out of fullscreen
  bool screenshot = false;  // save the screen, and tell Note() how that went
  bool volume = false;      // the volume heard changed (PlaySession::volume())
  bool keyGiven = false;    // the player gave the game a key (for the sound's latency)
  bool ended = false;       // the run ended (PlaySession::outcome())
  bool dismissed = false;   // the report of a fault was answered
  // The key was the session's: nothing else (a browser) is to act on it too.
  bool taken = false;
  // The settings in force changed (PlaySession::settings()): apply the look,
  // the scale, full screen, whole pixels, the text size, F12's folder, the chip.
  bool settings = false;
  bool save = false;      // the player asked to save the settings (the options' SAVE)
  bool remember = false;  // the volume, mute, full screen or the text size changed

  SessionAnswer& operator|=(const SessionAnswer& o) {
    redraw |= o.redraw, title |= o.title, fullscreen |= o.fullscreen, screenshot |= o.screenshot;
    volume |= o.volume, keyGiven |= o.keyGiven, ended |= o.ended, dismissed |= o.dismissed;
    taken |= o.taken, settings |= o.settings, save |= o.save, remember |= o.remember;
    return *this;
  }
};

// What is shown over the picture, never in the game's screen.
struct SessionOverlay {
  bool card = false;    // the card of the controls
  bool paused = false;  // PAUSED
  // A replay plays: "REPLAY", with its speed when not 1x ("REPLAY 2X") and
  // PAUSED when paused ("": no replay). The card is then the theatre's.
  std::string replay;
  // The card's menu, or the list of kept flights, in place of the card's
  // lines ("> " marks the one chosen; empty: none).
  std::vector<std::string> menu;
  bool list = false;  // the menu is the list of kept flights, else the card's, under its lines
  // The menu is the options screen. A menu holds the game: its panel may
  // cover the ship.
  bool options = false;
  std::optional<int> textSize;  // the overlay's text size in force (unset: by the window's size)
  std::string note;             // the volume's or a screenshot's note ("": none)
  int noteNumber = 0;           // counts the notes, so a frontend knows a new one
};

// The lines of the panel that shows `shown.menu` in the card's place: the
// card's lines (`card`, or in a replay the theatre's), a blank one and the
// card's menu under them, or the
// list or the options screen alone; `first` is set to the menu's first line.
std::vector<std::string> MenuPanelLines(const SessionOverlay& shown,
                                        const std::vector<std::string>& card, int* first);

// One play session of a playing frontend, the same for every one of them:
// it owns the run and everything between a player's inputs and the passes.
// The flight's states, pause and how it ends, which keys and typed
// characters reach the game, the held inputs' repeat, the card of the
// controls and the notes, the volume knob, the timetable of passes and its
// stall rule. A frontend is left its event pump (it turns its events into the
// inputs below and calls Tick when it wakes), its drawing (of the screen and
// of overlay()) and its audio. Every input takes the time now; the clock is
// asked only in an unpaced turn of passes, which lasts a few milliseconds of
// it. The states of a flight are FlightState's (key_action.h).
class PlaySession {
 public:
  using Clock = PassSchedule::Clock;
  // How the frontend wakes: when the next thing is due (a window's thread),
  // or once a display frame (a page), which may run at 30 Hz: that one's
  // timetable makes up the passes of a slow frame.
  enum class Wakes { kWhenDue, kEachFrame };
  struct Config {
    Wakes wakes = Wakes::kWhenDue;
    std::function<Clock::time_point()> clock = [] { return Clock::now(); };
    HeldKeyRepeat::Timing repeat{};
    int volume = fm::kDefaultVolume;  // the knob's start, 0..100, kept from flight to flight
    // Where each flight is kept as it is flown (kept_flights.h; "": nowhere,
    // as in the page, which keeps its own). --keep-flights 0 keeps none.
    std::string keepIn = {};
    // At the end of a paced replay the theatre holds on its last pass until
    // a key (the page); else a replay ends with its script (a window with
    // --keys, and an unpaced replay anywhere).
    bool holdAtEnd = false;
    // F1 in a flight holds the game and offers the card's menu (the window
    // always: it keeps flights).
    bool cardMenu = false;
    // The options screen's items (a page has no scale, no F12 folder).
    OptionsItems optionsHas = {};
  };
  // A replay's speeds, in quarters: 1/4x .. 8x.
  static constexpr int kSpeeds[] = {1, 2, 4, 8, 16, 32};
  static constexpr int kOneTimes = 2;

  explicit PlaySession(Config config);
  ~PlaySession();

  // A flight: the run prepared (the refusal when it must not start: the
  // frontend says it with ShowPrepareError); the frontend may then attach its
  // sound and observers to run(), and Start().
  Status Begin(const Options& options);
  SessionAnswer Start(Clock::time_point now);
  // The run ends as Esc would (the window closed), and finishes.
  SessionAnswer Stop();
  // The chip heard live and the observers of the passes, for every run the
  // flight takes (a replay taken over before its furthest pass flies anew).
  void SetLiveSound(fm::LiveOutput* live);
  void AddObserver(PassObserver* observer);
  // Called before each pass heard with its scheduled time (for its sound).
  void OnPass(std::function<void(Clock::time_point)> beforePass) { beforePass_ = beforePass; }

  // The inputs. A key press, held or not (the frontend's repeat); then the
  // text it typed, if any: only the text of a key the game took for nothing
  // else reaches it.
  SessionAnswer Key(const KeyPress& press, bool repeat, Clock::time_point now);
  SessionAnswer Text(std::string_view text, Clock::time_point now);
  SessionAnswer Pad(const PadEvent& event, Clock::time_point now);
  // A touch button, by its key (none: Pause, which holds the game or lets it go on).
  SessionAnswer Touch(int code, const std::optional<std::string>& key, bool down,
                      Clock::time_point now);
  // A key let go (for a steady repeat of held keys).
  SessionAnswer KeyUp(const KeyPress& press, Clock::time_point now);
  // A click on line `line` of the menu shown (SessionOverlay::menu): chooses
  // it as the arrows and Return would.
  SessionAnswer Click(int line, Clock::time_point now);
  // The report of a fault answered otherwise than by a key (the page's click).
  SessionAnswer Dismiss();
  // A note for a moment, where the volume's goes (F12's "SAVED ...").
  SessionAnswer Note(std::string text, Clock::time_point now);
  // The frontend woke: the held inputs' repeats and the passes due by `now`.
  SessionAnswer Tick(Clock::time_point now);
  // When the next tick has something to do (none: only an input will).
  std::optional<Clock::time_point> NextDue() const;

  FlightState state() const { return state_; }
  // The screen of the pass shown: in a replay the one watched, which the run
  // (whose passes the outputs hold) may have left or not reached yet.
  const Screen& screen() const;
  const GameState& shownState() const;
  std::uint64_t passShown() const;
  // The replay's kept states, while it plays (null: none).
  const ReplayTheatre* theatre() const { return theatre_.get(); }
  int speed() const { return speed_; }  // an index of kSpeeds
  bool hasRun() const { return run_.has_value(); }
  veltribo::Run& run() { return *run_; }
  const veltribo::Run& run() const { return *run_; }
  // The flight being kept (null: none is).
  const FlightKeeper* keeper() const { return keeper_.get(); }
  // The run's outcome, once it ended.
  const std::optional<Outcome>& outcome() const { return outcome_; }
  SessionOverlay overlay(Clock::time_point now) const;
  const char* title() const;
  // The volume heard, 0..100 (0 while muted).
  int volume() const { return knob_.heard(); }
  const VolumeKnob& knob() const { return knob_; }
  // The settings in force: the first flight's options, as the options screen
  // and the window's keys changed them since (the frontend applies them).
  const Options& settings() const { return settings_; }
  // What the frontend made of them (full screen as the window is).
  void SetSettings(const Options& settings);
  // Whether F1 in a flight offers the card's menu (Config::cardMenu).
  void SetCardMenu(bool on) { config_.cardMenu = on; }
  // The knob set as a player's remembered volume says (the page's storage).
  void SetKnob(int level, bool muted);
  // Of the four remembered between runs (the knob's level and mute, full
  // screen, the text size), those the player changed in this run.
  const RememberedSettings& changed() const { return changed_; }
  // After a save, none is changed any more: the settings file holds them.
  void Saved() { changed_ = {}; }
  bool optionsOpen() const { return menu_ == Menu::kOptions; }
  // How many lines of a menu the picture holds at the text size (0: all);
  // a screen with more shows the part around the line chosen.
  void SetMenuRows(int rows) {
    menuRows_ = rows;
    options_.SetRows(rows);
  }

 private:
  SessionAnswer Act(KeyAction action, Clock::time_point now);
  // The card's menu (F1 in a flight of the window): Kept flights, Options.
  enum class Menu { kNone, kCard, kFlights, kOptions };
  SessionAnswer MenuKey(const KeyPress& press, Clock::time_point now);
  SessionAnswer OpenMenu(Clock::time_point now);
  SessionAnswer CloseMenu(Clock::time_point now);
  SessionAnswer OptionsDo(const std::function<OptionsEffect()>& act, Clock::time_point now);
  std::vector<std::string> CardMenuItems() const;
  int ListFrom() const;  // the first of the kept flights the list shows
  void SteadyRepeat();
  SessionAnswer PlayKept(const KeptFlight& flight, Clock::time_point now);
  SessionAnswer Give(const std::string& key);
  SessionAnswer Held(bool pressed, const std::vector<std::string>& keys, Clock::time_point now);
  SessionAnswer SetPaused(bool paused, Clock::time_point now);
  SessionAnswer RunDuePasses(Clock::time_point now);
  SessionAnswer End();
  static HeldInputs::Time Ms(Clock::time_point t);
  // The theatre.
  SessionAnswer Theatre(KeyAction action, Clock::time_point now);
  SessionAnswer Seek(std::uint64_t pass, Clock::time_point now);
  SessionAnswer TakeOver(Clock::time_point now);
  SessionAnswer FinishReplay();
  SessionAnswer ReplayTick(Clock::time_point now);
  bool StepRun(bool heard, std::optional<Clock::time_point> due);
  void CatchUp(std::uint64_t pass, std::optional<Clock::time_point> until);
  bool FlyAgainTo(std::uint64_t pass);
  void Attach();
  void Repace(Clock::time_point now);
  int Fps() const;
  Clock::time_point DueOf(std::uint64_t pass) const;
  bool AtLastPass() const;

  Config config_;
  std::optional<veltribo::Run> run_;
  std::optional<Outcome> outcome_;
  FlightState state_ = FlightState::kIdle;
  PassSchedule schedule_{0};
  HeldInputs held_;
  VolumeKnob knob_;
  CardOfControls card_;
  bool dropText_ = false;  // the text of a key already dealt with
  std::string note_;
  int noteNumber_ = 0;
  std::optional<Clock::time_point> noteUntil_;
  std::function<void(Clock::time_point)> beforePass_;
  SoundGate gate_;
  std::vector<PassObserver*> observers_;
  std::unique_ptr<ReplayTheatre> theatre_;
  std::unique_ptr<FlightKeeper> keeper_;
  Menu menu_ = Menu::kNone;
  FlightState menuFrom_ = FlightState::kFlying;  // the state the menu held
  int chosen_ = 0;
  OptionsScreen options_;
  int menuRows_ = 0;
  Options settings_;
  bool haveSettings_ = false;
  RememberedSettings changed_;
  // Held keys repeated steadily (settings_.keyRepeat): the key's name held,
  // and the key it gives the game.
  HeldKeyRepeat keysHeld_;
  std::string pendingHeld_;          // a key pressed whose text is still to come
  std::vector<KeptFlight> flights_;  // the list, as it was read when opened
  bool holdThis_ = false;            // a replay chosen from the list holds at its end
  std::uint64_t watched_ = 0;        // the pass shown
  int speed_ = kOneTimes;
  Clock::time_point paceFrom_{};  // the replay's timetable: pass paceFromPass_ at paceFrom_
  std::uint64_t paceFromPass_ = 0;
  bool hushed_ = false;    // silent after a seek until the next shot
  bool chaseEnd_ = false;  // End before every state was kept: the view follows them
};

}  // namespace veltribo
