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

// The options screen, opened from the card: one item a line, moved through
// with Up and Down, changed with Left and Right (Return too on a choice), Esc
// back to the card. It changes the settings in force and the knob it is
// handed, at once; it keeps only which line is chosen and whether it waits
// for a key to bind.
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
  // The lines above the items (the screen's title).
  static constexpr int kHeadLines = 2;
  // The steady key repeats offered, a second (0: the desktop's own).
  static constexpr int kRepeats[] = {0, 5, 8, 10, 12, 15, 20, 25, 30};

  // A key: the arrows, Return and Esc move and change; while it waits for a
  // key to bind, the key pressed is bound (the window's own keys refused).
  OptionsEffect Key(const KeyPress& press, Options& settings, VolumeKnob& knob);
  // A click on line `line` of Lines(): chooses its item and acts as Return.
  OptionsEffect Click(int line, Options& settings, VolumeKnob& knob);

  std::vector<std::string> Lines(const Options& settings, const VolumeKnob& knob) const;
  Item chosen() const { return static_cast<Item>(chosen_); }
  bool binding() const { return binding_; }

 private:
  OptionsEffect Change(int by, bool enter, Options& settings, VolumeKnob& knob);
  OptionsEffect Bind(const KeyPress& press, Options& settings);

  int chosen_ = 0;
  bool binding_ = false;
};

// The game key an item binds ("up"...); none for the other items.
std::optional<std::string> GameKeyOfItem(OptionsScreen::Item item);

}  // namespace veltribo
