#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontends/config/options.h"
#include "frontends/shell/key_press.h"
#include "frontends/shell/volume_knob.h"

namespace veltribo {

// What a key or a click on the options screen did, for the play session to
// carry out and pass on.
struct OptionsEffect {
  bool redraw = false;
  bool back = false;      // Esc: back to the card
  bool sound = false;     // the knob turned
  bool settings = false;  // a setting the frontend applies changed
  bool remember = false;  // one of the four remembered between runs changed
  bool save = false;      // the player asked to save
  std::string note;       // a word to the player ("": none)
};

// Which items a frontend's options screen has, and where its SAVE keeps them.
struct OptionsItems {
  bool scale = true;          // the window's size (a page has none of its own)
  bool screenshotDir = true;  // where F12 saves (a page downloads)
  // The folders F12's item steps through ("": the current folder); any
  // other is named in the settings file.
  std::vector<std::string> screenshotFolders = {""};
  enum class SaveTo { kSettingsFile, kBrowser } saveTo = SaveTo::kSettingsFile;
};

// The options screen, opened from the card: one item a line, moved through
// with Up and Down, changed with Left and Right (Return too on a choice), Esc
// back to the card. It changes the settings in force and the knob it is
// handed, at once; it keeps only which line is chosen and whether it waits
// for a key to bind. Its lines are at most kWidest characters, so a phone's
// picture holds them at readable letters; when fewer than all its lines fit
// (SetRows), it shows the items around the one chosen.
class OptionsScreen {
 public:
  enum class Item {
    kVolume,
    kMute,
    kFullscreen,
    kScale,
    kWholePixels,
    kLook,
    kScanlines,
    kTextSize,
    kKeyRepeat,
    kChip,
    kBindUp,
    kBindDown,
    kBindLeft,
    kBindRight,
    kBindEsc,
    kScreenshots,
    kKeepFlights,
    kSave,
  };
  static constexpr int kItems = static_cast<int>(Item::kSave) + 1;
  // The lines above the items (the screen's title), and below them (a word on the one chosen).
  static constexpr int kHeadLines = 2, kFootLines = 2;
  static constexpr std::size_t kWidest = 30;
  // The steady key repeats offered, a second (0: the desktop's own).
  static constexpr int kRepeats[] = {0, 5, 8, 10, 12, 15, 20, 25, 30};

  explicit OptionsScreen(OptionsItems has = {});

  // A key: the arrows, Return and Esc move and change; while it waits for a
  // key to bind, the key pressed is bound (the window's own keys refused).
  OptionsEffect Key(const KeyPress& press, Options& settings, VolumeKnob& knob);
  // A click on line `line` of Lines(): chooses its item and acts as Return.
  OptionsEffect Click(int line, Options& settings, VolumeKnob& knob);

  std::vector<std::string> Lines(const Options& settings, const VolumeKnob& knob) const;
  // At most `rows` lines shown (0: all of them).
  void SetRows(int rows) { rows_ = rows; }
  Item chosen() const { return items_[static_cast<std::size_t>(chosen_)]; }
  bool binding() const { return binding_; }
  // The items this frontend has, in their order on the screen.
  const std::vector<Item>& items() const { return items_; }
  // The line of Lines() that shows `item` as the screen is now (-1: not shown).
  int LineOf(Item item) const;

 private:
  OptionsEffect Change(int by, bool enter, Options& settings, VolumeKnob& knob);
  OptionsEffect Bind(const KeyPress& press, Options& settings);
  // The first item shown, and how many are.
  int First() const;
  int Shown() const;

  OptionsItems has_;
  std::vector<Item> items_;
  int rows_ = 0;
  int chosen_ = 0;  // an index of items_
  bool binding_ = false;
};

// The game key an item binds ("up"...); none for the other items.
std::optional<std::string> GameKeyOfItem(OptionsScreen::Item item);

}  // namespace veltribo
