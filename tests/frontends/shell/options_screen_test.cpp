// The options screen: how it is moved through, what each item changes, a
// key bound by pressing it under the settings file's rules; and in the play
// session, opened from the card, holding the game (and the theatre) while
// the window's own keys still act.
#include "frontends/shell/options_screen.h"

#include <gtest/gtest.h>

#include <fstream>

#include "formats/key_names.h"
#include "frontends/shell/play_session.h"
#include "support/scratch_folder.h"

namespace veltribo {
namespace {

using namespace std::chrono_literals;
using Item = OptionsScreen::Item;
using Clock = PlaySession::Clock;

struct ScreenUnderTest {
  OptionsScreen screen;
  Options settings;
  VolumeKnob knob{75};

  OptionsEffect Key(std::string_view key) { return screen.Key({.key = key}, settings, knob); }
  OptionsEffect Keys(const std::vector<std::string_view>& keys) {
    OptionsEffect last;
    for (auto k : keys) last = Key(k);
    return last;
  }
  void To(Item item) {
    while (screen.chosen() != item) Key("down");
  }
};

TEST(OptionsScreenKeys, UpAndDownGoRoundEscGoesBackAndAClickChooses) {
  ScreenUnderTest s;
  EXPECT_EQ(s.screen.chosen(), Item::kVolume);
  s.Key("up");
  EXPECT_EQ(s.screen.chosen(), Item::kSave) << "from the first, up is the last";
  s.Key("down");
  EXPECT_EQ(s.screen.chosen(), Item::kVolume);
  EXPECT_TRUE(s.Key("esc").back);
  const auto lines = s.screen.Lines(s.settings, s.knob);
  ASSERT_EQ(lines.size(), OptionsScreen::kHeadLines + OptionsScreen::kItems + 2u);
  EXPECT_EQ(lines[OptionsScreen::kHeadLines].substr(0, 2), "> ") << "the chosen one marked";
  // A click on the line of WHOLE PIXELS chooses it and turns it, as Return would.
  const OptionsEffect clicked = s.screen.Click(
      OptionsScreen::kHeadLines + static_cast<int>(Item::kWholePixels), s.settings, s.knob);
  EXPECT_EQ(s.screen.chosen(), Item::kWholePixels);
  EXPECT_TRUE(s.settings.integerScale);
  EXPECT_TRUE(clicked.settings);
  EXPECT_FALSE(s.screen.Click(0, s.settings, s.knob).redraw) << "the title is no item";
}

// Each item's keys and what they leave in the settings, the knob and the effect.
TEST(OptionsScreenKeys, EachItemChangesItsSettingAtOnce) {
  const struct {
    Item item;
    std::vector<std::string_view> keys;
    std::function<bool(const Options&, const VolumeKnob&)> holds;
    bool settings, remember, sound;
  } cases[] = {
      {Item::kVolume, {"left"}, [](auto&, auto& k) { return k.level() == 70; }, false, true, true},
      {Item::kVolume,
       {"right", "right"},
       [](auto&, auto& k) { return k.level() == 90; },
       false,
       true,
       true},
      {Item::kMute, {"enter"}, [](auto&, auto& k) { return k.muted(); }, false, true, true},
      {Item::kFullscreen,
       {"right"},
       [](auto& o, auto&) { return o.fullscreen; },
       true,
       true,
       false},
      {Item::kScale, {"right"}, [](auto& o, auto&) { return o.scale == 4; }, true, false, false},
      {Item::kScale,
       {"left", "left", "left", "left"},
       [](auto& o, auto&) { return o.scale == 1; },
       true,
       false,
       false},
      {Item::kWholePixels,
       {"left"},
       [](auto& o, auto&) { return o.integerScale; },
       true,
       false,
       false},
      {Item::kLook,
       {"right"},
       [](auto& o, auto&) { return LookOf(o) == Look::kSmooth; },
       true,
       false,
       false},
      {Item::kLook,
       {"right", "right"},
       [](auto& o, auto&) { return LookOf(o) == Look::kScanlines && !o.smooth; },
       true,
       false,
       false},
      {Item::kLook,
       {"left"},
       [](auto& o, auto&) { return LookOf(o) == Look::kCrt; },
       true,
       false,
       false},
      {Item::kScanlines,
       {"right"},
       [](auto& o, auto&) { return o.scanlineStrength == 60; },
       true,
       false,
       false},
      {Item::kTextSize,
       {"right"},
       [](auto& o, auto&) { return o.textSize == 1; },
       true,
       true,
       false},
      {Item::kTextSize,
       {"left"},
       [](auto& o, auto&) { return o.textSize == 4; },
       true,
       true,
       false},
      {Item::kTextSize,
       {"right", "left"},
       [](auto& o, auto&) { return !o.textSize; },
       true,
       true,
       false},
      {Item::kKeyRepeat,
       {"right"},
       [](auto& o, auto&) { return o.keyRepeat == 5; },
       true,
       false,
       false},
      {Item::kKeyRepeat,
       {"left"},
       [](auto& o, auto&) { return o.keyRepeat == 30; },
       true,
       false,
       false},
      {Item::kChip,
       {"enter"},
       [](auto& o, auto&) { return o.chip == fm::ChipCore::kFast; },
       true,
       false,
       false},
      {Item::kKeepFlights,
       {"right"},
       [](auto& o, auto&) { return o.keepFlights == 0; },
       true,
       false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.item));
    ScreenUnderTest s;
    s.To(c.item);
    const OptionsEffect effect = s.Keys(c.keys);
    EXPECT_TRUE(c.holds(s.settings, s.knob));
    EXPECT_EQ(effect.settings, c.settings);
    EXPECT_EQ(effect.remember, c.remember);
    EXPECT_EQ(effect.sound, c.sound);
    EXPECT_TRUE(effect.redraw);
  }
  ScreenUnderTest s;
  s.To(Item::kSave);
  EXPECT_TRUE(s.Key("enter").save);
  EXPECT_FALSE(s.Key("right").save) << "only Return saves";
  s.To(Item::kScreenshots);
  s.settings.screenshotDir = "/home/player/a/folder/deep/down/where/shots/go";
  EXPECT_EQ(
      s.screen.Lines(s.settings,
                     s.knob)[OptionsScreen::kHeadLines + static_cast<int>(Item::kScreenshots)],
      "> F12 SAVES IN .../shots/go")
      << "a long folder by its end, from a whole folder";
  EXPECT_EQ(s.screen.Lines(s.settings, s.knob).back(), "OTHERS: SCREENSHOTS IN FILE");
}

// F12's item steps round the folders the frontend offers, from the one in
// force, or from either end when the one in force is none of them.
TEST(OptionsScreenKeys, F12sFolderStepsRoundTheFrontendsChoices) {
  const struct {
    std::string from;
    std::vector<std::string_view> keys;
    std::string to;
  } cases[] = {
      {"/shots", {"right"}, ""},
      {"/shots", {"right", "right"}, "/home/p/Pictures"},
      {"/shots", {"right", "right", "right"}, "/shots"},
      {"/shots", {"left"}, "/home/p/Pictures"},
      {"", {"enter"}, "/home/p/Pictures"},
      {"/elsewhere", {"right"}, "/shots"},
      {"/elsewhere", {"left"}, "/home/p/Pictures"},
  };
  for (const auto& c : cases) {
    ScreenUnderTest s{.screen =
                          OptionsScreen({.screenshotFolders = {"/shots", "", "/home/p/Pictures"}})};
    s.settings.screenshotDir = c.from;
    s.To(Item::kScreenshots);
    const OptionsEffect effect = s.Keys(c.keys);
    EXPECT_EQ(s.settings.screenshotDir, c.to) << c.from << " " << c.keys.size();
    EXPECT_TRUE(effect.settings) << "the window applies it at once";
  }
}

TEST(OptionsScreenKeys, AKeyIsBoundByPressingItUnderTheRulesOfBind) {
  ScreenUnderTest s;
  s.To(Item::kBindLeft);
  s.Key("enter");
  EXPECT_TRUE(s.screen.binding());
  EXPECT_TRUE(s.Key("a").settings);
  EXPECT_EQ(s.settings.bindings, (std::vector<KeyBinding>{{"a", keys::kLeft}}));
  EXPECT_EQ(s.screen.Lines(s.settings,
                           s.knob)[OptionsScreen::kHeadLines + static_cast<int>(Item::kBindLeft)],
            "> BIND LEFT    a")
      << "named as the settings file names it";
  // A key of its own code, bound to another game key, moves there.
  s.Key("enter");
  s.Key("home");
  s.To(Item::kBindRight);
  s.Key("enter");
  s.Key("a");
  EXPECT_EQ(s.settings.bindings,
            (std::vector<KeyBinding>{{*KeyFromName("home"), keys::kLeft}, {"a", keys::kRight}}));
  // The window's own keys are refused, and the bindings stay as they were.
  for (const KeyPress press : {KeyPress{.key = "f1"}, KeyPress{.key = "f9"}, KeyPress{.key = "f12"},
                               KeyPress{.key = "pause"}, KeyPress{.key = "enter", .alt = true}}) {
    SCOPED_TRACE(press.key);
    s.Key("enter");
    const OptionsEffect refused = s.screen.Key(press, s.settings, s.knob);
    EXPECT_FALSE(refused.settings);
    EXPECT_NE(refused.note, "");
    EXPECT_FALSE(s.screen.binding());
    EXPECT_EQ(s.settings.bindings.size(), 2u);
  }
  s.Key("enter");
  EXPECT_FALSE(s.screen.Key({.onlyModifies = true}, s.settings, s.knob).redraw)
      << "Shift alone is no key to bind";
  EXPECT_TRUE(s.screen.binding());
  s.Key("esc");
  EXPECT_FALSE(s.screen.binding()) << "Esc binds nothing";
  EXPECT_TRUE(s.Key("esc").back) << "and the next Esc goes back";
  // Backspace clears what the item binds, the others' kept.
  s.To(Item::kBindLeft);
  s.Key("backspace");
  EXPECT_EQ(s.settings.bindings, (std::vector<KeyBinding>{{"a", keys::kRight}}));
}

// The page's items are the window's without SCALE and F12's folder; in
// either set every key and click lands on the item its line shows, also when
// only a part of the screen fits.
const OptionsItems kPageItems{
    .scale = false, .screenshotDir = false, .saveTo = OptionsItems::SaveTo::kBrowser};

// The item a line of the screen shows, by its label.
std::optional<Item> ItemOnLine(const std::string& line) {
  static const std::pair<std::string_view, Item> kLabels[] = {{"VOLUME ", Item::kVolume},
                                                              {"MUTE ", Item::kMute},
                                                              {"FULL SCREEN ", Item::kFullscreen},
                                                              {"SCALE ", Item::kScale},
                                                              {"WHOLE PIXELS ", Item::kWholePixels},
                                                              {"LOOK ", Item::kLook},
                                                              {"SCANLINES ", Item::kScanlines},
                                                              {"TEXT SIZE ", Item::kTextSize},
                                                              {"KEY REPEAT ", Item::kKeyRepeat},
                                                              {"CHIP ", Item::kChip},
                                                              {"BIND UP ", Item::kBindUp},
                                                              {"BIND DOWN ", Item::kBindDown},
                                                              {"BIND LEFT ", Item::kBindLeft},
                                                              {"BIND RIGHT ", Item::kBindRight},
                                                              {"BIND ESC ", Item::kBindEsc},
                                                              {"F12 SAVES IN ", Item::kScreenshots},
                                                              {"KEEP FLIGHTS ", Item::kKeepFlights},
                                                              {"SAVE ", Item::kSave}};
  if (line.size() < 2) return std::nullopt;
  for (const auto& [label, item] : kLabels)
    if (line.compare(2, label.size(), label) == 0) return item;
  return std::nullopt;
}

TEST(OptionsScreenItems, EachFrontendShowsItsOwnAndEveryLineLeadsToTheItemItShows) {
  const struct {
    const char* name;
    OptionsItems has;
    int rows;  // 0: all shown
  } cases[] = {{"window", {}, 0},
               {"page", kPageItems, 0},
               {"window, 14 rows", {}, 14},
               {"page, 14 rows", kPageItems, 14},
               {"page, 5 rows", kPageItems, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenUnderTest s{.screen = OptionsScreen(c.has)};
    s.screen.SetRows(c.rows);
    const std::vector<Item>& items = s.screen.items();
    EXPECT_EQ(items.size(), OptionsScreen::kItems - (c.has.scale ? 0u : 2u));
    EXPECT_EQ(std::count(items.begin(), items.end(), Item::kScale), c.has.scale);
    EXPECT_EQ(std::count(items.begin(), items.end(), Item::kScreenshots), c.has.screenshotDir);
    // Down through every item and round: the chosen one is shown, marked, on its line.
    for (std::size_t n = 0; n <= items.size(); ++n) {
      const Item want = items[n % items.size()];
      ASSERT_EQ(s.screen.chosen(), want) << n;
      const auto lines = s.screen.Lines(s.settings, s.knob);
      if (c.rows) EXPECT_LE(lines.size(), static_cast<std::size_t>(c.rows));
      const int at = s.screen.LineOf(want);
      ASSERT_GE(at, OptionsScreen::kHeadLines);
      EXPECT_EQ(lines[static_cast<std::size_t>(at)].substr(0, 2), "> ");
      EXPECT_EQ(ItemOnLine(lines[static_cast<std::size_t>(at)]), want);
      for (const auto& line : lines) {
        EXPECT_LE(line.size(), OptionsScreen::kWidest) << line;
        const auto shown = ItemOnLine(line);
        if (shown)
          EXPECT_NE(std::find(items.begin(), items.end(), *shown), items.end())
              << "not this frontend's: " << line;
      }
      s.Key("down");
    }
    // A click on each line shown chooses the item that line shows.
    s.To(items.back());
    const auto lines = s.screen.Lines(s.settings, s.knob);
    for (int line = OptionsScreen::kHeadLines; line < static_cast<int>(lines.size()); ++line) {
      const auto shown = ItemOnLine(lines[static_cast<std::size_t>(line)]);
      if (!shown || *shown == Item::kSave || *shown == Item::kVolume) continue;
      ScreenUnderTest clicked{.screen = s.screen};
      clicked.screen.Click(line, clicked.settings, clicked.knob);
      EXPECT_EQ(clicked.screen.chosen(), *shown) << lines[static_cast<std::size_t>(line)];
    }
  }
}

TEST(OptionsScreenItems, SaveSaysWhereItKeepsThemAndLongValuesStayInTheWidth) {
  ScreenUnderTest page{.screen = OptionsScreen(kPageItems)};
  page.To(Item::kSave);
  EXPECT_EQ(page.screen.Lines(page.settings,
                              page.knob)[static_cast<std::size_t>(page.screen.LineOf(Item::kSave))],
            "> SAVE         IN THIS BROWSER");
  EXPECT_EQ(page.screen.Lines(page.settings, page.knob).back(), "RETURN: KEEP ALL BUT THE KEYS");
  EXPECT_TRUE(page.Key("enter").save);
  ScreenUnderTest window;
  window.To(Item::kSave);
  EXPECT_EQ(window.screen.Lines(window.settings, window.knob).back(), "RETURN: WRITE THE FILE");
  // Many keys bound to one game key: the first of them, and a mark of more.
  for (const char* key : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"})
    window.settings.bindings.push_back({key, keys::kLeft});
  window.settings.screenshotDir = "/a-folder-whose-name-is-longer-than-the-screen";
  for (Item item : {Item::kBindLeft, Item::kScreenshots}) {
    window.To(item);
    const std::string line = window.screen.Lines(
        window.settings, window.knob)[static_cast<std::size_t>(window.screen.LineOf(item))];
    EXPECT_EQ(line.size(), OptionsScreen::kWidest) << line;
    EXPECT_TRUE(line.find("...") != std::string::npos) << line;
  }
}

// On a phone (a 390x292 CSS px picture at 3 device pixels a CSS pixel) the
// rows the picture holds at the text size's rule give a screen placed whole
// at that size: letters of 2 CSS px a font pixel.
TEST(OptionsScreenItems, APhonesPictureHoldsThePartShownAtTheRulesTextSize) {
  for (const OptionsItems has : {OptionsItems{}, kPageItems}) {
    const PixelRect picture{0, 0, 1170, 877};
    const int scale = TextScale(picture, std::nullopt, 3);
    ASSERT_EQ(scale, 6);
    ScreenUnderTest s{.screen = OptionsScreen(has)};
    const int rows = PanelRowsFit(picture, scale);
    s.screen.SetRows(rows);
    for (std::size_t n = 0; n < s.screen.items().size(); ++n, s.Key("down")) {
      const OverlayImage panel = TextPanel(s.screen.Lines(s.settings, s.knob));
      EXPECT_EQ(
          PlaceOverlay(picture, panel.width, panel.height, Anchor::kTopLeft, scale, true).scale,
          scale)
          << n;
    }
    // One line more than the picture holds would not fit.
    std::vector<std::string> more(static_cast<std::size_t>(rows) + 1, "X");
    const OverlayImage tall = TextPanel(more);
    EXPECT_LT(PlaceOverlay(picture, tall.width, tall.height, Anchor::kTopLeft, scale, true).scale,
              scale);
  }
}

// The options in a flight: opened from the card's menu, the game held.
class OptionsInSession : public ::testing::Test {
 protected:
  void Begin(Options options) {
    session_.emplace(PlaySession::Config{.clock = [this] { return at_; }, .cardMenu = true});
    ASSERT_TRUE(session_->Begin(options));
    session_->Start(at_);
  }
  static Options Flight() {
    Options options;
    options.dataDir = VELTRIBO_DATA_DIR;
    options.seed = 5;
    return options;
  }
  PlaySession& s() { return *session_; }
  SessionAnswer Press(std::string_view key) {
    at_ += 1ms;
    return s().Key({.key = key}, false, at_);
  }
  void OpenOptions() {
    if (s().overlay(at_).card) Press("f1");  // the card at the start goes first
    Press("f1");
    ASSERT_EQ(s().overlay(at_).menu.front(), "> OPTIONS");
    Press("enter");
    ASSERT_TRUE(s().optionsOpen());
  }
  Clock::time_point at_{10s};
  std::optional<PlaySession> session_;
};

TEST_F(OptionsInSession, TheGameIsHeldAndNoKeyReachesItWhileTheWindowsKeysStillAct) {
  Begin(Flight());
  OpenOptions();
  const SessionOverlay shown = s().overlay(at_);
  EXPECT_TRUE(shown.options);
  EXPECT_TRUE(shown.list);
  EXPECT_EQ(s().state(), FlightState::kPaused);
  const std::uint64_t passes = s().run().passesDone();
  for (std::string_view key : {"down", "a", "home", "f2", "right"})
    EXPECT_FALSE(Press(key).keyGiven) << key;
  EXPECT_FALSE(s().Text("a", at_).keyGiven);
  at_ += 1s;
  s().Tick(at_);
  EXPECT_EQ(s().run().passesDone(), passes) << "no pass runs";
  EXPECT_EQ(s().run().keyboard().size(), 0u);
  // The window's keys act, and say what is to be remembered.
  const SessionAnswer quieter = Press("f9");
  EXPECT_TRUE(quieter.volume && quieter.remember);
  EXPECT_EQ(s().changed().volume, 70);
  const SessionAnswer full = Press("f11");
  EXPECT_TRUE(full.fullscreen && full.remember);
  EXPECT_TRUE(s().settings().fullscreen);
  EXPECT_EQ(s().changed().fullscreen, true);
  EXPECT_TRUE(Press("f12").screenshot);
  EXPECT_TRUE(Press("pause").taken);
  EXPECT_TRUE(s().optionsOpen()) << "Pause leaves the screen as it is";
  // Esc goes back to the card, and from there to the flight.
  Press("esc");
  EXPECT_FALSE(s().optionsOpen());
  EXPECT_EQ(s().overlay(at_).menu.front(), "> OPTIONS");
  Press("esc");
  EXPECT_EQ(s().state(), FlightState::kFlying);
  EXPECT_TRUE(s().overlay(at_).menu.empty());
}

TEST_F(OptionsInSession, ABindingTakesEffectInTheRunUnderWayAndTheVolumeInTheRun) {
  Begin(Flight());
  OpenOptions();
  for (int i = 0; i < static_cast<int>(Item::kBindUp); ++i) Press("down");
  Press("enter");
  EXPECT_FALSE(Press("k").keyGiven);
  EXPECT_FALSE(s().Text("k", at_).keyGiven) << "the key bound goes nowhere else";
  EXPECT_EQ(s().settings().bindings, (std::vector<KeyBinding>{{"k", keys::kUp}}));
  Press("esc");
  Press("esc");
  Press("k");
  s().Text("k", at_);
  EXPECT_EQ(s().run().keyboard().Pop(), keys::kUp);
  // The options' volume is the knob's, heard in the run at once.
  OpenOptions();
  const SessionAnswer louder = Press("right");
  EXPECT_TRUE(louder.volume && louder.remember);
  EXPECT_EQ(s().run().volume(), 80);
}

TEST_F(OptionsInSession, AClickChoosesOnTheCardsMenuAndOnTheScreen) {
  Begin(Flight());
  Press("f1");
  Press("f1");
  EXPECT_EQ(s().Click(5, at_).redraw, false) << "below the menu: nothing";
  s().Click(0, at_);
  ASSERT_TRUE(s().optionsOpen());
  const SessionAnswer clicked =
      s().Click(OptionsScreen::kHeadLines + static_cast<int>(Item::kTextSize), at_);
  EXPECT_TRUE(clicked.settings && clicked.remember);
  EXPECT_EQ(s().settings().textSize, 1);
  EXPECT_EQ(s().overlay(at_).textSize, 1);
  EXPECT_EQ(s().changed().textSize, 1);
}

TEST_F(OptionsInSession, APadAndTheTouchButtonsMoveThroughIt) {
  Begin(Flight());
  OpenOptions();
  const auto pad = [&](PadButton button) {
    s().Pad({.device = 1, .button = button, .down = true}, at_);
    s().Pad({.device = 1, .button = button, .down = false}, at_);
  };
  pad(PadButton::kDpadDown);
  EXPECT_EQ(s().overlay(at_).menu[OptionsScreen::kHeadLines + 1].substr(0, 2), "> ");
  pad(PadButton::kSouth);
  EXPECT_TRUE(s().knob().muted()) << "A as Return";
  s().Touch(3, keys::kDown, true, at_);
  s().Touch(3, keys::kDown, false, at_);
  s().Touch(4, std::nullopt, true, at_);  // Pause as Return
  EXPECT_TRUE(s().settings().fullscreen);
  EXPECT_EQ(s().run().keyboard().size(), 0u);
  pad(PadButton::kEast);
  EXPECT_FALSE(s().optionsOpen()) << "B as Esc";
}

// A steady repeat is the session's own: the desktop's repeats go nowhere,
// and a held key gives the rate chosen until it is let go.
TEST_F(OptionsInSession, ASteadyRepeatIgnoresTheDesktopsAndEndsWithTheKeyUp) {
  Options options = Flight();
  options.keyRepeat = 10;
  Begin(options);
  Press("f1");  // the card away
  Press("f1");
  Press("esc");
  // Keys given, in ticks 10 ms apart (a repeat at most in each).
  int given = 0;
  const auto tick = [&](Clock::time_point t) { given += s().Tick(t).keyGiven; };
  const Clock::time_point from = at_;
  given += s().Key({.key = "right"}, false, from).keyGiven;
  for (int ms = 10; ms <= 1500; ms += 10) {
    const auto t = from + std::chrono::milliseconds(ms);
    given += s().Key({.key = "right"}, true, t).keyGiven;  // the desktop's
    tick(t);
  }
  // 1 at once, then from 250 ms each 100 ms: 250, 350 ... 1450.
  EXPECT_EQ(given, 1 + 13);
  s().KeyUp({.key = "right"}, from + 1500ms);
  given = 0;
  for (int ms = 1510; ms <= 3000; ms += 10) tick(from + std::chrono::milliseconds(ms));
  EXPECT_EQ(given, 0);
  // A character key repeats the text it typed.
  s().Key({.key = "x"}, false, from + 3s);
  given += s().Text("x", from + 3s).keyGiven;
  for (int ms = 3010; ms <= 3260; ms += 10) tick(from + std::chrono::milliseconds(ms));
  EXPECT_EQ(given, 2);
}

// In a replay the options take the keys, not the theatre.
TEST_F(OptionsInSession, InAReplayTheScreenTakesTheKeysNotTheTheatre) {
  testing::ScratchFolder dir("options-replay");
  std::ofstream(dir.path() / "f.keys") << "seed 7\n5 up\n900 esc\n";
  Options options = Flight();
  options.seed.reset();
  options.keysFile = (dir.path() / "f.keys").string();
  Begin(options);
  ASSERT_EQ(s().state(), FlightState::kReplaying);
  OpenOptions();
  EXPECT_EQ(s().state(), FlightState::kReplayPaused);
  const std::uint64_t shown = s().passShown();
  for (std::string_view key : {"right", "end", "enter", "left"}) Press(key);
  EXPECT_EQ(s().passShown(), shown);
  EXPECT_TRUE(s().hasRun() && !s().outcome()) << "Enter took nothing over, Esc ended nothing";
  Press("esc");
  Press("esc");
  EXPECT_EQ(s().state(), FlightState::kReplaying) << "the replay plays on";
}

}  // namespace
}  // namespace veltribo
