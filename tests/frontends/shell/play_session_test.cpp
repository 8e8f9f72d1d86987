// The play session on a fake clock: what reaches the game's keyboard for a
// player's inputs, pause and how it ends, the card, the volume, the held
// inputs' repeat and the passes' timetable.
#include "frontends/shell/play_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "formats/key_names.h"
#include "support/scratch_folder.h"

namespace veltribo {
namespace {

using namespace std::chrono_literals;
using Clock = PlaySession::Clock;
using Keys = std::vector<std::string>;

const Clock::time_point t0{10s};

Options Flight(int fps = 70) {
  Options options;
  options.dataDir = VELTRIBO_DATA_DIR;
  options.seed = 5;
  options.fps = fps;
  options.bindings = {{"w", keys::kUp}};
  return options;
}

// What the game's keyboard holds, taken out of it.
Keys Queued(PlaySession& session) {
  Keys keys;
  auto& queue = session.run().keyboard();
  while (queue.size()) keys.push_back(queue.Pop());
  return keys;
}

class Session : public ::testing::Test {
 protected:
  void Begin(Options options = Flight(), PlaySession::Wakes wakes = PlaySession::Wakes::kWhenDue) {
    session_.emplace(
        PlaySession::Config{.wakes = wakes, .clock = [this] { return clock_ += 1ms; }});
    ASSERT_TRUE(session_->Begin(options));
    session_->Start(t0);
  }
  PlaySession& s() { return *session_; }

  Clock::time_point clock_ = t0;
  std::optional<PlaySession> session_;
};

// A step of a player's inputs, all at t0, before any pass.
struct Input {
  enum { kKey, kHeld, kText, kPad, kTouch } kind;
  KeyPress press{};
  std::string text{};
  PadEvent pad{};
};
Input Press(std::string_view key, bool held = false) {
  return {held ? Input::kHeld : Input::kKey, {.key = key}};
}
Input Type(std::string text) { return {Input::kText, {}, std::move(text)}; }
Input Pad(PadButton button, bool down, int code = 0) {
  return {Input::kPad, {}, {}, {.device = 1, .code = code, .button = button, .down = down}};
}
Input Touch(std::string_view key) { return {Input::kTouch, {.key = key}}; }

TEST_F(Session, WhatReachesTheGamesKeyboard) {
  const KeyPress shift{.key = "", .shift = true, .onlyModifies = true};
  const struct {
    const char* what;
    std::vector<Input> inputs;
    Keys game;
    bool paused;
  } cases[] = {
      {"a key with a code: its text goes nowhere", {Press("up"), Type("x")}, {keys::kUp}, false},
      {"a character key brings its text", {Press("a"), Type("a")}, {"a"}, false},
      {"only printable text",
       {Press("a"), Type("\t\x7f"
                         "b")},
       {"b"},
       false},
      {"the first and the last printable characters", {Press("a"), Type(" ~")}, {" ", "~"}, false},
      {"the text of the window's own key goes nowhere", {Press("f1"), Type("?")}, {}, false},
      {"a bound key stands for the game's", {Press("w"), Type("w")}, {keys::kUp}, false},
      {"Ctrl with a letter is its control code",
       {Input{Input::kKey, {.key = "c", .ctrl = true}}},
       {"\x03"},
       false},
      {"a key ends a pause and goes nowhere else",
       {Press("pause"), Press("up"), Press("down")},
       {keys::kDown},
       false},
      {"Pause does not end a pause, nor a held key, nor Shift",
       {Press("pause"), Press("pause"), Press("up", true), Input{Input::kKey, shift}, Type("a")},
       {},
       true},
      {"a pad's button ends a pause and goes nowhere else",
       {Press("pause"), Pad(PadButton::kSouth, true), Pad(PadButton::kSouth, false),
        Pad(PadButton::kSouth, true)},
       {keys::kDown},
       false},
      {"so does one that gives no key",
       {Press("pause"), Pad(PadButton::kStart, true, 7)},
       {},
       false},
      {"a button let go is no press", {Press("pause"), Pad(PadButton::kSouth, false)}, {}, true},
      {"the pad's buttons",
       {Pad(PadButton::kEast, true), Pad(PadButton::kBack, true, 1)},
       {keys::kUp, keys::kEsc},
       false},
      {"the touch buttons, and their Pause holds the game and lets it go on",
       {Touch("left"), Touch(""), Touch(""), Touch("right")},
       {keys::kLeft, keys::kRight},
       false},
  };
  for (const auto& c : cases) {
    Begin();
    int touchCode = 0;
    for (const auto& in : c.inputs) {
      switch (in.kind) {
        case Input::kKey:
        case Input::kHeld:
          s().Key(in.press, in.kind == Input::kHeld, t0);
          break;
        case Input::kText:
          s().Text(in.text, t0);
          break;
        case Input::kPad:
          s().Pad(in.pad, t0);
          break;
        case Input::kTouch: {
          const auto key = in.press.key.empty() ? std::nullopt : KeyFromName(in.press.key);
          s().Touch(++touchCode, key, true, t0);
          s().Touch(touchCode, key, false, t0);
          break;
        }
      }
    }
    EXPECT_EQ(Queued(s()), c.game) << c.what;
    EXPECT_EQ(s().state() == FlightState::kPaused, c.paused) << c.what;
    EXPECT_STREQ(s().title(), c.paused ? "veltribo - paused" : "veltribo") << c.what;
  }
}

TEST_F(Session, TheCardGoesAtTheFirstKeyAndF1BringsItBack) {
  Begin();
  EXPECT_TRUE(s().overlay(t0).card);
  // The window's own keys leave it; the volume note shows beside it.
  EXPECT_TRUE(s().Key({.key = "f9"}, false, t0).redraw);
  EXPECT_TRUE(s().overlay(t0).card);
  EXPECT_TRUE(s().Key({.key = "up"}, false, t0).redraw);
  EXPECT_FALSE(s().overlay(t0).card);
  s().Key({.key = "f1"}, false, t0);
  EXPECT_TRUE(s().overlay(t0).card);
  // A key after the first leaves it as it is.
  s().Key({.key = "up"}, false, t0);
  EXPECT_TRUE(s().overlay(t0).card);
  s().Key({.key = "f1"}, true, t0);  // held: taken, nothing happens
  EXPECT_TRUE(s().overlay(t0).card);
}

TEST_F(Session, TheVolumeKnobIsHeardAtOnceAndItsNoteGoesByItself) {
  Begin();
  ASSERT_EQ(s().run().volume(), fm::kDefaultVolume);
  ASSERT_EQ(fm::kDefaultVolume, 75);
  SessionAnswer answer = s().Key({.key = "f9"}, false, t0);  // onto the grid of tenths
  EXPECT_TRUE(answer.volume);
  EXPECT_EQ(s().run().volume(), 70);
  EXPECT_EQ(s().overlay(t0).note, "VOLUME 70");
  s().Key({.key = "f8"}, false, t0 + 100ms);
  EXPECT_EQ(s().run().volume(), 0);
  EXPECT_EQ(s().volume(), 0);
  const SessionOverlay muted = s().overlay(t0 + 100ms);
  EXPECT_EQ(muted.note, "MUTED");
  EXPECT_GT(muted.noteNumber, 1) << "a new note";
  // It is there until its time is up, and a tick then redraws without it.
  EXPECT_EQ(s().overlay(t0 + 1599ms).note, "MUTED");
  EXPECT_TRUE(s().Tick(t0 + 1600ms).redraw);
  EXPECT_EQ(s().overlay(t0 + 1600ms).note, "");
  // The knob is the session's: the next flight keeps it.
  s().Stop();
  ASSERT_TRUE(s().Begin(Flight()));
  s().Start(t0 + 2s);
  EXPECT_EQ(s().run().volume(), 0);
  s().Key({.key = "f10"}, false, t0 + 2s);
  EXPECT_EQ(s().run().volume(), 80);
}

// The keys the game read and at which pass, as --record writes them.
std::string Recorded(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string lines;
  for (std::string line; std::getline(text, line);)
    if (!line.empty() && line[0] != '#') lines += line + "\n";
  return lines;
}

TEST_F(Session, AHeldButtonRepeatsAfterADelayAndAPauseHushesIt) {
  testing::ScratchFolder dir("session");
  Options options = Flight(100);  // a pass every 10 ms
  options.recordFile = (dir.path() / "r.keys").string();
  Begin(options);
  s().Tick(t0);  // pass 1
  s().Pad({.device = 2, .code = 0, .button = PadButton::kSouth, .down = true}, t0 + 5ms);
  for (auto t = 10ms; t <= 580ms; t += 10ms) s().Tick(t0 + t);
  // Held through a pause, it stays silent until pressed anew.
  s().Key({.key = "pause"}, false, t0 + 585ms);
  s().Tick(t0 + 1s);
  s().Key({.key = "up"}, false, t0 + 2s);
  for (auto t = 2000ms; t <= 2700ms; t += 10ms) s().Tick(t0 + t);
  s().Stop();
  // Pressed between passes 1 and 2, read at 2; repeats from 500 ms on,
  // every 33 ms, each read at the pass after it. Stopped, the flight's
  // record ends where it did.
  EXPECT_EQ(Recorded(options.recordFile), "seed 5\n2 down\n52 down\n55 down\n59 down\n131 esc\n");
}

TEST_F(Session, AStallStartsTheTimetableAfreshByTheFrontendsRule) {
  for (const auto& [wakes, passes] :
       {std::pair{PlaySession::Wakes::kWhenDue, 2u}, {PlaySession::Wakes::kEachFrame, 6u}}) {
    Begin(Flight(50), wakes);  // 20 ms a pass
    s().Tick(t0);
    // Four passes behind: a page woken by slow frames makes them up, a
    // window does not.
    s().Tick(t0 + 100ms);
    EXPECT_EQ(s().run().passesDone(), passes);
    // A pause runs no passes, and after it no catching up.
    s().Key({.key = "pause"}, false, t0 + 100ms);
    EXPECT_EQ(s().NextDue(), std::nullopt);
    s().Tick(t0 + 1s);
    EXPECT_EQ(s().run().passesDone(), passes);
    s().Key({.key = "esc"}, false, t0 + 1s);  // unpauses only
    s().Tick(t0 + 1s);
    EXPECT_EQ(s().run().passesDone(), passes + 1);
    EXPECT_EQ(s().NextDue(), t0 + 1s + 20ms);
  }
}

TEST_F(Session, UnpacedPassesRunInTurnsOfTheClock) {
  Begin(Flight(0));
  s().Tick(t0);
  // The fake clock goes on a millisecond at each look: a turn of 8 ms.
  const auto passes = s().run().passesDone();
  EXPECT_GE(passes, 3u);
  EXPECT_LE(passes, 8u);
}

TEST_F(Session, AFlightEndsByItselfAndTheNextKeysAreTheFrontendsOnly) {
  Options options = Flight(100);
  options.frames = 3;
  Begin(options);
  SessionAnswer answer;
  for (auto t = 0ms; t <= 50ms; t += 10ms) answer |= s().Tick(t0 + t);
  EXPECT_TRUE(answer.ended);
  EXPECT_EQ(s().state(), FlightState::kIdle);
  ASSERT_TRUE(s().outcome());
  EXPECT_EQ(s().outcome()->status, 0);
  EXPECT_EQ(s().run().passesDone(), 3u);
  EXPECT_FALSE(s().Key({.key = "up"}, false, t0 + 1s).keyGiven);
  EXPECT_TRUE(s().Key({.key = "f12"}, false, t0 + 1s).screenshot);
  EXPECT_FALSE(s().Key({.key = "pause"}, false, t0 + 1s).title);
}

// A fault's report waits for a key: a fresh one that is not only a modifier.
TEST_F(Session, AFaultsReportIsAnsweredByAFreshKey) {
  testing::ScratchFolder dir("session");
  for (const auto& file : std::filesystem::directory_iterator(VELTRIBO_DATA_DIR))
    if (file.path().filename() != "dgbisc.put")
      std::filesystem::copy(file.path(), dir.path() / file.path().filename());
  Options options = Flight();
  options.dataDir = dir.path().string();
  session_.emplace(PlaySession::Config{});
  ASSERT_TRUE(s().Begin(options));
  EXPECT_TRUE(s().Start(t0).ended);
  ASSERT_TRUE(s().outcome() && s().outcome()->fatal);
  EXPECT_EQ(s().state(), FlightState::kOver);
  EXPECT_FALSE(s().Key({.key = "", .shift = true, .onlyModifies = true}, false, t0).dismissed);
  EXPECT_FALSE(s().Key({.key = "a"}, true, t0).dismissed);
  EXPECT_TRUE(s().Key({.key = "f9"}, false, t0).volume) << "the frontend's own keys still act";
  EXPECT_EQ(s().state(), FlightState::kOver);
  EXPECT_TRUE(s().Key({.key = "a"}, false, t0).dismissed);
  EXPECT_EQ(s().state(), FlightState::kIdle);
}

}  // namespace
}  // namespace veltribo
