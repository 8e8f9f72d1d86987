/*
 * Shows the settings as a menu of text lines and turns key presses and clicks into changes of
 * them. Key and Click lead to Change, which edits the settings or the knob in place and reports in
 * an OptionsEffect what is left for the caller to carry out; a save, for one, is only asked for
 * here. Return on a binding item sets binding_, which sends the next key to Bind instead. The
 * visible stretch of items is worked out afresh from chosen_ and rows_, so a clicked line means
 * the item drawn there only while neither has changed since Lines ran.
 */
#include "frontends/shell/options_screen.h"

#include <algorithm>
#include <iterator>

#include "formats/key_names.h"
#include "frontends/config/option_table.h"
#include "frontends/config/setting_value.h"
#include "frontends/shell/overlay_card.h"

namespace veltribo {
namespace {

using Item = OptionsScreen::Item;

// Indexed by the value of Item, so the order must follow the enum; the assertion below checks the
// count only.
constexpr const char* kLabels[] = {
    "VOLUME",    "MUTE",       "FULL SCREEN", "SCALE",        "WHOLE PIXELS", "LOOK",
    "SCANLINES", "TEXT SIZE",  "KEY REPEAT",  "CHIP",         "BIND UP",      "BIND DOWN",
    "BIND LEFT", "BIND RIGHT", "BIND ESC",    "F12 SAVES IN", "KEEP FLIGHTS", "SAVE"};
static_assert(std::size(kLabels) == OptionsScreen::kItems);

// A label, padded, then its value: the two within the screen's width.
constexpr std::size_t kLabelWidth = 13;
// The 2 is the "> " or "  " in front of the label: 30 - 2 - 13 leaves 15 characters for a value.
constexpr std::size_t kValueWidth = OptionsScreen::kWidest - 2 - kLabelWidth;

std::string OnOff(bool on) { return on ? "ON" : "OFF"; }

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// `value` stepped by `by` within low..high, or round from one end to the
// other (Return on a choice of a few goes round).
int Stepped(int value, int by, int low, int high, bool round) {
  // Going round lands on the far end itself and carries no remainder: 95 stepped by 10 within
  // 0..100 gives 0, not 5.
  const int to = value + by;
  if (round) return to > high ? low : to < low ? high : to;
  return std::clamp(to, low, high);
}

// A rate that is not in kRepeats counts as the first entry, so from 7 a step right gives 5 and a
// step left goes round to 30.
int RepeatIndex(int rate) {
  const auto* at =
      std::find(std::begin(OptionsScreen::kRepeats), std::end(OptionsScreen::kRepeats), rate);
  return at == std::end(OptionsScreen::kRepeats)
             ? 0
             : static_cast<int>(at - std::begin(OptionsScreen::kRepeats));
}

// The keys bound, named as the settings file names them ('w' and 'W' are two).
std::string BoundTo(const Options& settings, const std::string& name) {
  // Dereferenced unchecked: `name` must be one KeyFromName knows, as the names from GameKeyOfItem
  // are taken to be.
  const std::string gameKey = *KeyFromName(name);
  std::string keys;
  for (const auto& b : settings.bindings)
    if (b.to == gameKey) keys += (keys.empty() ? "" : ", ") + KeyName(b.from);
  return keys.empty() ? "NONE" : keys;
}

}  // namespace

std::optional<std::string> GameKeyOfItem(OptionsScreen::Item item) {
  static constexpr const char* kGameKeys[] = {"up", "down", "left", "right", "esc"};
  // Relies on the five kBind items standing together in Item, in the order of kGameKeys: kBindLeft
  // is 2 past kBindUp and gives "left". Other items fall outside 0..4.
  const int i = static_cast<int>(item) - static_cast<int>(Item::kBindUp);
  if (i < 0 || i >= static_cast<int>(std::size(kGameKeys))) return std::nullopt;
  return std::string(kGameKeys[i]);
}

// Items the frontend lacks are left out of items_, so a position there is not an Item's value. At
// most two can go, so items_ is not empty and chosen_ = 0 is valid from the start.
OptionsScreen::OptionsScreen(OptionsItems has) : has_(has) {
  for (int i = 0; i < kItems; ++i) {
    const auto item = static_cast<Item>(i);
    if ((item == Item::kScale && !has.scale) || (item == Item::kScreenshots && !has.screenshotDir))
      continue;
    items_.push_back(item);
  }
}

int OptionsScreen::Shown() const {
  const int all = static_cast<int>(items_.size());
  if (rows_ <= 0) return all;
  // One item stays visible however few rows there are, so below 5 rows Lines still returns 5
  // lines. With 12 rows, 8 items show.
  return std::clamp(rows_ - kHeadLines - kFootLines, 1, all);
}

int OptionsScreen::First() const {
  const int shown = Shown();
  // Keeps the chosen item near the middle until the list's ends stop it. With 18 items and 8
  // shown, choosing index 9 starts at 5, while index 17 would start at 13 and is held at 10.
  // Shown() never exceeds the item count, so the upper bound is not negative.
  return std::clamp(chosen_ - shown / 2, 0, static_cast<int>(items_.size()) - shown);
}

int OptionsScreen::LineOf(Item item) const {
  const auto at = std::find(items_.begin(), items_.end(), item);
  const int i = static_cast<int>(at - items_.begin()) - First();
  return at == items_.end() || i < 0 || i >= Shown() ? -1 : kHeadLines + i;
}

std::vector<std::string> OptionsScreen::Lines(const Options& settings,
                                              const VolumeKnob& knob) const {
  std::vector<std::string> lines = {"OPTIONS: LEFT, RIGHT CHANGE", ""};
  static_assert(kHeadLines == 2);
  const bool inBrowser = has_.saveTo == OptionsItems::SaveTo::kBrowser;
  for (int i = First(); i < First() + Shown(); ++i) {
    const Item item = items_[static_cast<std::size_t>(i)];
    std::string value;
    switch (item) {
      case Item::kVolume:
        value = std::to_string(knob.level());
        break;
      case Item::kMute:
        value = OnOff(knob.muted());
        break;
      case Item::kFullscreen:
        value = OnOff(settings.fullscreen);
        break;
      case Item::kScale:
        value = std::to_string(settings.scale) + "X";
        break;
      case Item::kWholePixels:
        value = OnOff(settings.integerScale);
        break;
      case Item::kLook:
        // LookOf gives the look in force, and its value indexes kLookNames; Change steps from the
        // same value, so the display and the step agree.
        value = Upper(kLookNames[static_cast<int>(LookOf(settings))]);
        break;
      case Item::kScanlines:
        value = std::to_string(settings.scanlineStrength);
        break;
      case Item::kTextSize:
        value = settings.textSize ? std::to_string(*settings.textSize) + "X" : "AUTO";
        break;
      case Item::kKeyRepeat:
        value = settings.keyRepeat ? std::to_string(settings.keyRepeat) + " A SECOND" : "DESKTOP";
        break;
      case Item::kChip:
        value = Upper(fm::kChipCoreNames[static_cast<int>(settings.chip)]);
        break;
      case Item::kScreenshots:
        value = settings.screenshotDir.empty() ? "." : settings.screenshotDir;
        // A long one by its end, where its name is, from a whole folder's name.
        if (value.size() > kValueWidth) {
          // Keeps the last 12 characters, leaving 3 for the dots, then drops a folder name cut in
          // half. "/data/games/pictures" is cut to "mes/pictures" and ends as ".../pictures".
          value = value.substr(value.size() - kValueWidth + 3);
          if (const auto slash = value.find('/'); slash != std::string::npos && slash > 0)
            value.erase(0, slash);
          value = "..." + value;
        }
        break;
      case Item::kKeepFlights:
        value = OnOff(settings.keepFlights != 0);
        break;
      case Item::kSave:
        value = inBrowser ? "IN THIS BROWSER" : "SETTINGS FILE";
        break;
      default:
        // Only the binding items may get here, since GameKeyOfItem is dereferenced; a new Item of
        // another kind needs its own case above.
        value = binding_ && i == chosen_ ? "PRESS A KEY" : BoundTo(settings, *GameKeyOfItem(item));
        // Many keys: the first ones, and a mark of more.
        if (value.size() > kValueWidth) value = value.substr(0, kValueWidth - 3) + "...";
        break;
    }
    std::string label = kLabels[static_cast<int>(item)];
    // The longest labels have 12 characters, so at least one space parts them from the value; a
    // label over 13 would be cut.
    label.resize(kLabelWidth, ' ');
    lines.push_back((i == chosen_ ? "> " : "  ") + label + value);
  }
  // This blank line and the one word line added below make up kFootLines, which Shown() subtracts;
  // each case must add exactly one line.
  lines.emplace_back();
  // A word on the item chosen.
  switch (chosen()) {
    case Item::kScreenshots:
      lines.emplace_back("OTHERS: SCREENSHOTS IN FILE");
      break;
    case Item::kSave:
      // The page's storage keeps the bound keys for this visit only.
      lines.emplace_back(inBrowser ? "RETURN: KEEP ALL BUT THE KEYS" : "RETURN: WRITE THE FILE");
      break;
    case Item::kKeepFlights:
      lines.emplace_back("FROM THE NEXT FLIGHT ON");
      break;
    case Item::kKeyRepeat:
      lines.emplace_back("STEADY: THE RATE AFTER 1/4 S");
      break;
    default:
      if (GameKeyOfItem(chosen()))
        lines.emplace_back(binding_ ? "THE KEY TO BIND; ESC: NONE"
                                    : "RETURN: BIND; BACKSPACE: CLEAR");
      else
        lines.emplace_back("ESC: BACK TO THE CARD");
      break;
  }
  static_assert(kFootLines == 2);
  return lines;
}

OptionsEffect OptionsScreen::Key(const KeyPress& press, Options& settings, VolumeKnob& knob) {
  // Comes before the other keys are looked at, so that while a key is awaited the arrows and
  // Return can be bound rather than move the choice.
  if (binding_) return Bind(press, settings);
  const std::string_view k = press.key;
  if (k == "up" || k == "down") {
    chosen_ = Stepped(chosen_, k == "up" ? -1 : 1, 0, static_cast<int>(items_.size()) - 1, true);
    return {.redraw = true};
  }
  if (k == "esc") return {.redraw = true, .back = true};
  if (k == "left" || k == "right") return Change(k == "left" ? -1 : 1, false, settings, knob);
  if (k == "enter") return Change(1, true, settings, knob);
  if ((k == "backspace" || k == "del") && GameKeyOfItem(chosen())) {
    const std::string to = *KeyFromName(*GameKeyOfItem(chosen()));
    std::erase_if(settings.bindings, [&](const KeyBinding& b) { return b.to == to; });
    return {.redraw = true};
  }
  return {};
}

OptionsEffect OptionsScreen::Click(int line, Options& settings, VolumeKnob& knob) {
  const int shown = line - kHeadLines;
  if (shown < 0 || shown >= Shown()) return {};
  // First() is read before chosen_ changes, so the line is matched to the list as it was drawn;
  // afterwards the list may scroll around the new choice.
  chosen_ = First() + shown;
  // A click ends the wait for a key, which belonged to the item chosen before; Change starts a new
  // one if the clicked item is a binding.
  binding_ = false;
  return Change(1, true, settings, knob);
}

OptionsEffect OptionsScreen::Change(int by, bool enter, Options& settings, VolumeKnob& knob) {
  // What the items that break out of the switch report; those that touch only the knob, ask for a
  // save or start a binding return their own effect.
  OptionsEffect effect{.redraw = true, .settings = true};
  const auto flip = [&](bool& flag) { flag = !flag; };
  switch (chosen()) {
    case Item::kVolume:
      if (enter) return {};
      by < 0 ? knob.Quieter() : knob.Louder();
      return {.redraw = true, .sound = true, .remember = true};
    case Item::kMute:
      knob.ToggleMute();
      return {.redraw = true, .sound = true, .remember = true};
    case Item::kFullscreen:
      flip(settings.fullscreen);
      effect.remember = true;
      break;
    case Item::kScale: {
      const OptionEntry& row = *FindOption("--scale");
      // The limits come from the option table's row for --scale. Left and Right stop at them,
      // while Return goes round from the highest to the lowest.
      settings.scale = Stepped(settings.scale, by, row.low, row.high, enter);
      break;
    }
    case Item::kWholePixels:
      flip(settings.integerScale);
      break;
    case Item::kLook: {
      const int looks = static_cast<int>(std::size(kLookNames));
      settings.look =
          static_cast<Look>(Stepped(static_cast<int>(LookOf(settings)), by, 0, looks - 1, true));
      // Set together with the look so that the two settings do not contradict each other.
      settings.smooth = settings.look == Look::kSmooth;
      break;
    }
    case Item::kScanlines:
      settings.scanlineStrength = Stepped(settings.scanlineStrength, 10 * by, 0, 100, enter);
      break;
    case Item::kTextSize: {
      // AUTO is 0 on the way round.
      const int size = Stepped(settings.textSize.value_or(0), by, 0, kMostTextSize, true);
      settings.textSize = size == 0 ? std::nullopt : std::optional<int>(size);
      effect.remember = true;
      break;
    }
    case Item::kKeyRepeat:
      settings.keyRepeat = kRepeats[Stepped(RepeatIndex(settings.keyRepeat), by, 0,
                                            static_cast<int>(std::size(kRepeats)) - 1, true)];
      break;
    case Item::kChip:
      settings.chip =
          settings.chip == fm::ChipCore::kExact ? fm::ChipCore::kFast : fm::ChipCore::kExact;
      break;
    case Item::kScreenshots: {
      // The folder in force among the choices, or before the first.
      const auto& folders = has_.screenshotFolders;
      if (folders.empty()) return {};
      const auto at = std::find(folders.begin(), folders.end(), settings.screenshotDir);
      // A folder not in the list starts at -1 going right, which leads to the first choice, and at
      // 0 going left, which leads to the last.
      const int index =
          at == folders.end() ? (by < 0 ? 0 : -1) : static_cast<int>(at - folders.begin());
      const int count = static_cast<int>(folders.size());
      // The remainder of a negative number is negative in C++, so count is added and the remainder
      // taken again: with 3 folders, index 0 going left gives -1, then 2.
      settings.screenshotDir =
          folders[static_cast<std::size_t>(((index + (by < 0 ? -1 : 1)) % count + count) % count)];
      break;
    }
    case Item::kKeepFlights:
      // Any value but 0 turns to 0, and 0 turns to 1, so a larger number is not restored by
      // switching off and on.
      settings.keepFlights = settings.keepFlights != 0 ? 0 : 1;
      break;
    case Item::kSave:
      if (!enter) return {};
      return {.save = true};
    default:
      // A binding: Return waits for the key.
      if (!enter) return {};
      binding_ = true;
      return {.redraw = true};
  }
  return effect;
}

OptionsEffect OptionsScreen::Bind(const KeyPress& press, Options& settings) {
  // Shift or another modifier pressed by itself leaves the wait open, so that a combination can
  // follow.
  if (press.onlyModifies) return {};
  // The wait ends here even if the key is refused below; the player has to press Return again for
  // another try.
  binding_ = false;
  if (press.key == "esc") return {.redraw = true};
  if (WindowKeyFor(press) != WindowKey::kNone)
    return {.redraw = true, .note = "F1, F8 TO F12 AND PAUSE ARE THE WINDOW'S"};
  std::optional<std::string> key = GameKeyFor(press);
  // A key with no game key of its own may still be bound by its single character; longer names are
  // refused.
  if (!key && press.key.size() == 1) key = std::string(press.key);
  if (!key) return {.redraw = true, .note = "THAT KEY CANNOT BE BOUND"};
  // The settings file's rules: its own check, on the bindings without this key's.
  Options checked;
  // Leaving out the pressed key's old binding moves it: with 'w' bound to up, pressing it on BIND
  // LEFT makes it left alone. Other keys bound to the same game key stay, so an item can gather
  // several.
  for (const auto& b : settings.bindings)
    if (b.from != *key) checked.bindings.push_back(b);
  const std::string line = KeyName(*key) + " " + *GameKeyOfItem(chosen());
  // Runs on the scratch copy, so a refusal leaves the player's bindings as they were; they are
  // replaced only once the check has passed.
  if (Status bound = ApplySetting("bind", line, {}, "", &checked); !bound)
    return {.redraw = true, .note = "CANNOT BIND " + KeyName(*key)};
  settings.bindings = std::move(checked.bindings);
  return {.redraw = true, .settings = true};
}

}  // namespace veltribo
