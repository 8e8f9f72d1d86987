#pragma once

// The page's one handle on the module (web_session.cpp): the numbers its
// script passes and gets back. page_facts.cpp writes them, with every other
// fact the script needs from here, into the page's facts.js at each build.

#include <string_view>

namespace veltribo::web {

// Where the page writes the data files in the module's file system, and the
// key scripts it plays, so that the run opens them as it does on the desktop
// (the sound file anew at every shot); where a run asked to record its keys
// writes them, complete once it ends. The data's folder is named as the
// site's own (data/), which the game's reasons name.
inline constexpr const char* kPageDataDir = "data";
inline constexpr const char* kKeysDir = "/keys";
// keys='s script, and a kept flight's (a link's, a file's).
inline constexpr const char* kGivenKeysFile = "/keys/given.keys";
inline constexpr const char* kKeptKeysFile = "/keys/kept.keys";
inline constexpr const char* kRecordFile = "/record.keys";
// Where each flight flown is kept as it is flown (as the window keeps them),
// for the page to copy into the browser's storage.
inline constexpr const char* kKeptFlightsDir = "/kept";
// The page's parameters that are the desktop's options of the same name
// (keys= only by its rule for a value: the page fetches its address).
inline constexpr std::string_view kPageParameters[] = {
    "seed", "frames", "fps", "keys", "look", "scanline-strength", "keep-flights"};

// vt_input's kinds of input.
enum class PageInput {
  kKey,   // text: KeyboardEvent.code; a: the DomModifier bits; b: 1 when held
  kText,  // text: what the key typed
  kPad,  // a: the pad's index; b: its standard buttons down (bit i: button i); c, d: its left stick
         // (-1..1)
  kPadGone,  // a: the pad's index
  kTouch,    // text: the touch button's key by name ("pause": Pause); a: the button's number; b: 1
             // down, 0 up. While a menu shows, the arrows and Esc move in it and Pause is Return.
  kDismiss,  // the report of a fault answered by a click
  kKeyUp,    // text: KeyboardEvent.code, let go (a steady key repeat needs it); a: the modifiers
  // A click or a tap at (a, b), in the device pixels of the picture vt_overlay
  // last placed its panels over: a line of the card's menu, the kept flights'
  // list or the options screen chooses it as the arrows and Return would.
  kClick,
};

// The bits of what vt_input and vt_tick answer (SessionAnswer).
enum PageAnswer {
  kAnswerRedraw = 1 << 0,
  kAnswerTitle = 1 << 1,
  kAnswerFullscreen = 1 << 2,
  kAnswerScreenshot = 1 << 3,
  kAnswerVolume = 1 << 4,
  kAnswerKeyGiven = 1 << 5,
  kAnswerEnded = 1 << 6,
  kAnswerDismissed = 1 << 7,
  kAnswerTaken = 1 << 8,
  // The settings in force changed (the options screen): read them with
  // vt_number (kLook .. kKeepFlights) and apply them.
  kAnswerSettings = 1 << 9,
  kAnswerSave = 1 << 10,  // the player asked to save the settings (the page's storage)
  // The volume, mute, full screen or the text size changed: keep them for the next visit.
  kAnswerRemember = 1 << 11,
};

// vt_text's strings.
enum class PageText {
  kState,        // the last line --trace would write, without its line feed
  kReport,       // a fault's report
  kFaultScreen,  // the fault's text screen: the report, the lines that say why, the prompt
  kRefusal,      // why vt_parameter or vt_keys refused, as the desktop says it
  kTitle,        // the window's title
  kKeptFlight,   // the file the flight under way is kept in ("": none yet)
};

// vt_number's numbers.
enum class PageNumber {
  kStatus,          // the exit status of the last flight (or of its refusal)
  kPass,            // passes done
  kFlightState,     // FlightState
  kVolume,          // the volume heard, 0..100
  kGraphics,        // the game's screen is in graphics mode
  kSeed,            // the parameters: NaN when not given
  kFrames,          // -1 when not given
  kFps,             // the game's rate when not given
  kWrites,          // the FM register writes at vt_pointer(kWrites), as pass, register, value
  kCanvasFirstRow,  // the first row vt_draw brought up to date
  kWholeWidth,      // (a, b): the picture's width on a stage of a x b at whole multiples of 320x240
  kLook,            // the look= parameter (Look), smooth by --smooth's rule too
  kScanlineStrength,  // 0..100
  kScanlineLight,  // (a, b): the light of row b (0..256) of a picture a rows tall, with scanlines
  // The settings in force (the page's parameters, as the options screen changed them):
  kTextSize,    // 1..4 CSS pixels a font pixel; 0: chosen from the picture's size
  kFullscreen,  // 1: the player asked for the whole screen
  kScale,       // the window's --scale
  kIntegerScale,
  kKeyRepeat,  // 0: the browser's own; else steady, this many a second (kKeyUp needed)
  kChip,       // fm::ChipCore: 0 exact, 1 fast
  kKeepFlights,
  kLevel,        // the knob's level, 0..100, muted or not
  kMuted,        // 1: muted
  kOptionsOpen,  // 1: the options screen shows (it takes every key)
  // (a, b): the CSS pixels a font pixel of the text over a picture of a x b
  // device pixels, at the ratio vt_overlay was last given: the page's own
  // text (the touch card, the fault's screen) follows it.
  kTextScale,
};

// vt_pointer's memory.
enum class PagePointer {
  kScreen,  // the game's screen, a palette index a pixel
  kCanvas,  // the screen as a canvas's pixels
  kWrites,  // the FM register writes since the last tick, kWriteWords 32-bit words each
};
// A register write as vt_pointer(kWrites) holds it: its pass, the register, the value.
inline constexpr int kWriteWords = 3;

// What vt_overlay(width, height, touch, now, ratio) describes, for a picture
// of width x height device pixels at `ratio` device pixels a CSS pixel (0: 1):
// a head of kOverlayHead numbers (the card shows, PAUSED shows, the note's
// number or 0, the number of panels), then for each panel kOverlayFields: its
// kind (PagePanel), x, y, w, h, its whole scale in device pixels (0: it does
// not fit), its own width and height, where its pixels (OverlayImage's
// values) are, the number of its text (a new one when its lines changed: draw
// it anew), and its menu's first line (-1: no menu; a click goes to vt_input
// kClick, which finds the line itself). The scale is the text size in force
// (kTextSize) times `ratio`, smaller where a panel must be to fit; the card and
// the marks stay clear of the ship, the menus (which hold the game) need not.
enum class PagePanel { kCard, kPaused, kNote, kMenu, kOptions };
inline constexpr int kOverlayHead = 4, kOverlayFields = 11;

// vt_card_menu(1): from then on F1 in a flight holds the game and shows the
// card with its menu (OPTIONS) as a kMenu panel, as in the window; the arrows,
// Return, Esc, a pad, the touch buttons (Pause as Return) and kClick move
// through it and the options screen (kOptions). Off (0) as the page starts.
// vt_setting(name, value): one of the settings the page keeps in its storage
// (volume, mute, fullscreen, text-size, key-repeat, look, scanline-strength,
// chip, keep-flights, integer-scale) as the settings file writes it ("volume", "70"), into
// the settings in force: 1, else 0 and the reason at vt_text(kRefusal).

}  // namespace veltribo::web
