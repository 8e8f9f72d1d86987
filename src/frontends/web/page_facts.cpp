// Writes facts.js, the page script's numbers and names from the C++ they
// belong to, at each build (run under node): the handle's numbers
// (web_session.h), the flight's states, the screen's size, the files the
// page writes, the exit statuses, the pads' buttons, the chip's, how many
// flights are kept, the overlay's colours. Nothing of these is typed in the script.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "fm/opl_chip.h"
#include "formats/data_files.h"
#include "formats/key_script.h"
#include "frontends/config/exit_status.h"
#include "frontends/config/options.h"
#include "frontends/shell/kept_flights.h"
#include "frontends/shell/key_action.h"
#include "frontends/shell/overlay_card.h"
#include "frontends/web/dom_keys.h"
#include "frontends/web/web_session.h"
#include "platform/pass_rate.h"
#include "platform/services.h"

using namespace veltribo;
using namespace veltribo::web;

namespace {

using Field = std::pair<const char*, long long>;

// A template so that scoped enumerators, plain enumerators and integer constants can share one
// field list: a scoped enumerator has no implicit conversion to long long, so the cast is needed.
// The name is kept as a pointer, not copied, which suits the string literals passed here.
template <typename E>
Field F(const char* name, E value) {
  return {name, static_cast<long long>(value)};
}

// Prints one exported, frozen object, its fields in the order given. The names go out bare, so
// each must be a valid JavaScript identifier, and `why` must stay on one line, since just one
// comment marker is printed before it. The kModifier call below gives `export const kModifier =
// Object.freeze({ shift: 1, ctrl: 2, alt: 4, altGraph: 8, types: 16 });`.
void Object(const char* name, const char* why, std::initializer_list<Field> fields) {
  std::printf("// %s\nexport const %s = Object.freeze({", why, name);
  // Empty before the first field and a comma from then on, so there is no leading or trailing
  // comma, and an empty list still prints a valid object.
  const char* comma = "";
  for (const auto& [field, value] : fields) {
    std::printf("%s %s: %lld", comma, field, value);
    comma = ",";
  }
  std::printf(" });\n");
}

// The text goes between the quotes unescaped, so it must hold no single quote, backslash or line
// break.
std::string Quoted(const char* text) { return std::string("'") + text + "'"; }

}  // namespace

// Each call names its enumerators one by one: a renumbered one reaches the script at the next
// build and a removed one stops the compile, but a newly added one stays unknown to the script
// until a field is added here.
int main() {
  std::printf(
      "// The C++'s facts for the page's script, written by page_facts.cpp at each\n"
      "// build: never edited by hand.\n");
  // The quoted names are what the script reads, separate from the C++ names. Renaming one here
  // breaks no C++ build; the script would just read undefined under the old name.
  Object("kInput", "vt_input's kinds of input.",
         {F("key", PageInput::kKey), F("text", PageInput::kText), F("pad", PageInput::kPad),
          F("padGone", PageInput::kPadGone), F("touch", PageInput::kTouch),
          F("dismiss", PageInput::kDismiss), F("keyUp", PageInput::kKeyUp),
          F("click", PageInput::kClick)});
  Object("kAnswer", "The bits of vt_input's and vt_tick's answers.",
         {F("redraw", kAnswerRedraw), F("title", kAnswerTitle), F("fullscreen", kAnswerFullscreen),
          F("screenshot", kAnswerScreenshot), F("volume", kAnswerVolume),
          F("keyGiven", kAnswerKeyGiven), F("ended", kAnswerEnded),
          F("dismissed", kAnswerDismissed), F("taken", kAnswerTaken),
          F("settings", kAnswerSettings), F("save", kAnswerSave), F("remember", kAnswerRemember)});
  Object("kText", "vt_text's strings.",
         {F("state", PageText::kState), F("report", PageText::kReport),
          F("faultScreen", PageText::kFaultScreen), F("refusal", PageText::kRefusal),
          F("title", PageText::kTitle), F("keptFlight", PageText::kKeptFlight)});
  Object("kNumber", "vt_number's numbers.",
         {F("status", PageNumber::kStatus),
          F("pass", PageNumber::kPass),
          F("flightState", PageNumber::kFlightState),
          F("volume", PageNumber::kVolume),
          F("graphics", PageNumber::kGraphics),
          F("seed", PageNumber::kSeed),
          F("frames", PageNumber::kFrames),
          F("fps", PageNumber::kFps),
          F("writes", PageNumber::kWrites),
          F("canvasFirstRow", PageNumber::kCanvasFirstRow),
          F("wholeWidth", PageNumber::kWholeWidth),
          F("look", PageNumber::kLook),
          F("scanlineStrength", PageNumber::kScanlineStrength),
          F("scanlineLight", PageNumber::kScanlineLight),
          F("textSize", PageNumber::kTextSize),
          F("fullscreen", PageNumber::kFullscreen),
          F("scale", PageNumber::kScale),
          F("integerScale", PageNumber::kIntegerScale),
          F("keyRepeat", PageNumber::kKeyRepeat),
          F("chip", PageNumber::kChip),
          F("keepFlights", PageNumber::kKeepFlights),
          F("level", PageNumber::kLevel),
          F("muted", PageNumber::kMuted),
          F("optionsOpen", PageNumber::kOptionsOpen),
          F("textScale", PageNumber::kTextScale)});
  Object("kLook", "The picture's looks (look=).",
         {F("sharp", Look::kSharp), F("smooth", Look::kSmooth), F("scanlines", Look::kScanlines),
          F("crt", Look::kCrt)});
  Object("kPointer", "vt_pointer's memory, and the 32-bit words of a register write there.",
         {F("screen", PagePointer::kScreen), F("canvas", PagePointer::kCanvas),
          F("writes", PagePointer::kWrites), F("writeWords", kWriteWords)});
  Object("kOverlay",
         "What vt_overlay describes: its head's and each panel's numbers, the panels' kinds.",
         {F("head", kOverlayHead), F("fields", kOverlayFields), F("card", PagePanel::kCard),
          F("paused", PagePanel::kPaused), F("note", PagePanel::kNote), F("menu", PagePanel::kMenu),
          F("options", PagePanel::kOptions)});
  Object("kFlight", "Where a flight stands.",
         {F("flying", FlightState::kFlying), F("paused", FlightState::kPaused),
          F("over", FlightState::kOver), F("idle", FlightState::kIdle),
          F("replaying", FlightState::kReplaying), F("replayPaused", FlightState::kReplayPaused)});
  // PressFromDom tests these bits one at a time, so the script adds them up: Shift with Ctrl is 1
  // + 2 = 3.
  Object("kModifier", "The bits vt_input takes with a key's KeyboardEvent.code.",
         {F("shift", kDomShift), F("ctrl", kDomCtrl), F("alt", kDomAlt),
          F("altGraph", kDomAltGraph), F("types", kDomTypes)});
  Object("kExit", "The exit statuses.",
         {F("ok", kExitOk), F("fatal", kExitFatal), F("usage", kExitUsage)});
  Object("kScreen", "The game's screen.", {F("width", kScreenWidth), F("height", kScreenHeight)});
  Object("kChip",
         "The FM chip: its rate, the key-on registers and the bit that starts a note, the "
         "numbers chip_open takes for its two emulators.",
         {F("rate", fm::OplChip::kNativeRate), F("firstKeyOn", fm::OplChip::kFirstKeyOn),
          F("lastKeyOn", fm::OplChip::kLastKeyOn), F("keyOnBit", fm::OplChip::kKeyOnBit),
          F("exactCore", static_cast<int>(fm::ChipCore::kExact)),
          F("fastCore", static_cast<int>(fm::ChipCore::kFast))});
  Object("kKeyScript", "The most bytes of a key script, past which it is refused.",
         {F("maxBytes", kMaxScriptBytes)});
  Object("kKeptFlights", "How many flights are kept: the newest.",
         {F("kept", FlightKeeper::kKept)});
  // count() yields a bare number in the duration's own unit, so `noteMs` holds only while
  // kVolumeNoteFor is counted in milliseconds.
  Object("kTiming", "The game's passes a second, and how long a note over the picture stays.",
         {F("passesPerSecond", kPassesPerSecond), F("noteMs", kVolumeNoteFor.count())});

  // The standard gamepad's buttons that fly again once a flight is over: A and Start.
  std::printf(
      "// The standard gamepad's buttons that fly again: the south one (A) and Start.\n"
      "export const kAgainButtons = Object.freeze([");
  const char* comma = "";
  // Runs PadButtonFromDom backwards by trying each index, so the list follows that mapping without
  // a second copy of it. Index 0 gives kSouth and 9 gives kStart, so this prints `0, 9`; indexes
  // such as 10 or 16 come back as kOther and are passed over.
  for (int i = 0; i < kDomPadButtons; ++i) {
    const PadButton b = PadButtonFromDom(i);
    if (b != PadButton::kSouth && b != PadButton::kStart) continue;
    std::printf("%s%d", comma, i);
    comma = ", ";
  }
  std::printf("]);\n");
  std::printf(
      "// The overlay's three values as 0xAARRGGBB: clear, the backdrop, the text.\n"
      "export const kOverlayArgb = Object.freeze([");
  // Must be emptied again after the last list: a leading comma in a JavaScript array literal is no
  // syntax error but makes an empty first element, which would shift each value by one.
  comma = "";
  for (const auto argb : kOverlayArgb) {
    // Padded to eight digits so that the alpha byte stays visible even when it is zero: 0 would
    // print as 0x00000000.
    std::printf("%s0x%08X", comma, argb);
    comma = ", ";
  }
  std::printf("]);\n");

  std::printf(
      "// The page's parameters that are the desktop's options of the same name.\n"
      "export const kParameters = Object.freeze([");
  comma = "";
  for (const auto name : kPageParameters) {
    // A string_view need not end in a NUL, so the length is passed as the precision, which printf
    // takes as an int.
    std::printf("%s'%.*s'", comma, static_cast<int>(name.size()), name.data());
    comma = ", ";
  }
  std::printf("]);\n");
  std::string files;
  // Quoted adds two characters even to an empty name, so `files` is empty only before the first
  // one and the separator falls strictly between names: a and b would give `'a', 'b'`.
  for (const char* name : kDataFiles) files += (files.empty() ? "" : ", ") + Quoted(name);
  // The arguments must keep the order of the seven %s. Each Quoted result is a temporary that
  // lives until printf returns, so its c_str() must not be stored beforehand. The inner list is
  // frozen on its own because Object.freeze does not reach into nested objects.
  std::printf(
      "// Where the page writes the data files, the key scripts it plays and the\n"
      "// record of a flight in the module's file system; the data files' names.\n"
      "export const kFiles = Object.freeze({ dataDir: %s, keysDir: %s, givenKeys: %s, keptKeys: "
      "%s, "
      "record: %s, dataFiles: Object.freeze([%s]), soundFile: %s });\n",
      Quoted(kPageDataDir).c_str(), Quoted(kKeysDir).c_str(), Quoted(kGivenKeysFile).c_str(),
      Quoted(kKeptKeysFile).c_str(), Quoted(kRecordFile).c_str(), files.c_str(),
      Quoted(kSoundFile).c_str());
  return 0;
}
