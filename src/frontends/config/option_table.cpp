#include "frontends/config/option_table.h"

#include <charconv>

#include "fm/chip_core.h"
#include "fm/volume.h"
#include "formats/text.h"

namespace veltribo {
namespace {

using G = SettingGroup;

// In --help's order.
const OptionEntry kTable[] = {
    {.name = "--headless",
     .field = &Options::headless,
     .help = "no window and no audio device; passes run as fast as possible"},
    {.name = "--frames",
     .argument = "N",
     .field = &Options::frames,
     .help = "end after pass N, as Esc would"},
    {.name = "--seed",
     .argument = "N",
     .field = &Options::seed,
     .help = "seed the star field with the number N instead of the time"},
    {.name = "--keys",
     .argument = "FILE",
     .field = &Options::keysFile,
     .help = "play a key script (also in the window, to replay a flight)"},
    {.name = "--record",
     .argument = "FILE",
     .field = &Options::recordFile,
     .help = "write the seed and every key read, as a key script"},
    {.name = "--trace",
     .argument = "FILE",
     .field = &Options::traceFile,
     .help = "write the game state after start-up and after each pass (JSON Lines)"},
    {.name = "--screenshot",
     .argument = "FILE",
     .field = &Options::screenshotFile,
     .help = "at the end, write the screen as an indexed PNG"},
    {.name = "--gif",
     .argument = "FILE",
     .field = &Options::gifFile,
     .help = "write the flight as an animated GIF (every second pass, lossless)"},
    {.name = "--data",
     .argument = "DIR",
     .field = &Options::dataDir,
#ifdef _WIN32
     // Where the Windows program looks (config/data_folder.h).
     .help = "look for the data files in DIR only (without it: the current\n"
             "folder, %APPDATA%\\veltribo\\data, data beside the program)",
     .group = G::kData,
     .note = "# The folder of the five data files; without it the game looks in the current\n"
             "# folder, then in %APPDATA%\\veltribo\\data, then in data beside the program.\n",
     .example = "C:\\Games\\veltribo\\data"},
#else
     .help = "look for the data files in DIR only (without it: the current\n"
             "directory, $XDG_DATA_HOME/veltribo/data (default\n"
             "~/.local/share/veltribo/data), data/ beside the program,\n"
             "the installed data)",
     .group = G::kData,
     .note = "# The folder of the five data files; without it the game looks in the current\n"
             "# folder, then in ~/.local/share/veltribo/data ($XDG_DATA_HOME/veltribo/data),\n"
             "# then beside the program, then in its installed data folder.\n",
     .example = "/usr/share/veltribo/data"},
#endif
    // 0 is no rate but the window without pacing.
    {.name = "--fps",
     .argument = "N",
     .field = &Options::fps,
     .help = "passes per second in the window (default {default}; 0: unpaced)",
     .low = 0,
     .high = 10000},
    {.name = "--mute",
     .field = &Options::mute,
     .help = "no audio device (the chip is still written)",
     .group = G::kSound},
    {.name = "--volume",
     .argument = "N",
     .field = &Options::volume,
     .help = "loudness from {low} to {high} (default {default}), also of --wav",
     .low = fm::kMinVolume,
     .high = fm::kMaxVolume,
     .unset = fm::kDefaultVolume,
     .group = G::kSound,
     .note = "# No audio device at all (mute), the loudness from {low} (silent) to {high}, of\n"
             "# what is heard and of --wav, and the FM chip's emulator: exact (bit-exact, the\n"
             "# default) or fast (a few per cent off, for bulk work).\n"},
    {.name = "--chip",
     .argument = "CORE",
     .field = &Options::chip,
     .help = "the FM chip's emulator, heard and in --wav: exact (the\n"
             "default, bit-exact) or fast (for bulk work)",
     .group = G::kSound,
     .words = fm::kChipCoreNames},
    {.name = "--opl-log",
     .argument = "FILE",
     .field = &Options::oplLogFile,
     .help = "write every FM register write as 'PASS REG VALUE'"},
    {.name = "--wav",
     .argument = "FILE",
     .field = &Options::wavFile,
     .help = "write the FM chip's output as a 16-bit mono WAV (49,716 Hz)"},
    {.name = "--scale",
     .argument = "N",
     .field = &Options::scale,
     .help = "open the window at N times 320x240 ({low} to {high}, default {default})",
     .low = 1,
     .high = 16,
     .group = G::kWindow,
     .note = "# The window: N times 320x240 ({low} to {high}), the whole screen, whole multiples\n"
             "# only, blended instead of sharp pixels, the look (sharp, smooth, scanlines or\n"
             "# crt), how dark its scanlines are, and the size of the text over the picture\n"
             "# (1 to 4; without it, chosen from the window's size).\n"},
    {.name = "--fullscreen",
     .field = &Options::fullscreen,
     .help = "start on the whole screen (F11 or Alt+Enter switches)",
     .group = G::kWindow},
    {.name = "--integer-scale",
     .field = &Options::integerScale,
     .help = "show the picture at whole multiples of 320x240 only",
     .group = G::kWindow},
    {.name = "--smooth",
     .field = &Options::smooth,
     .help = "blend neighbouring pixels instead of keeping them sharp\n"
             "(the same as --look smooth)",
     .group = G::kWindow},
    {.name = "--look",
     .argument = "LOOK",
     .field = &Options::look,
     .help = "how the picture is drawn: sharp (the default), smooth,\n"
             "scanlines or crt (shadow mask, glow, curve; GPU only)",
     .group = G::kWindow,
     .words = kLookNames},
    {.name = "--scanline-strength",
     .argument = "N",
     .field = &Options::scanlineStrength,
     .help = "how dark the gap between lines is, {low} to {high} (default {default})",
     .low = 0,
     .high = 100,
     .group = G::kWindow},
    {.name = "--text-size",
     .argument = "N",
     .field = &Options::textSize,
     .help = "the size of the text over the picture, {low} to {high} screen pixels\n"
             "a pixel of its font (default: chosen from the window's size)",
     .low = 1,
     .high = 4,
     .group = G::kWindow,
     .example = "2"},
    // A steady rate turns the ship the same number of times for the same
    // hold, whatever the desktop's repeat; 30 a second is past what a
    // player can tell apart.
    {.name = "--key-repeat",
     .argument = "N",
     .field = &Options::keyRepeat,
     .help = "held keys repeat N times a second ({low} to {high}; default\n"
             "{default}: as the desktop repeats them)",
     .low = 0,
     .high = 30,
     .group = G::kKeys,
     .note = "# Held keys: 0 repeats them as the desktop does; 1 to {high}, steadily that many\n"
             "# times a second.\n"},
    {.name = "--screenshots",
     .argument = "DIR",
     .field = &Options::screenshotDir,
     .help = "the folder F12 saves screenshots in (default: the current one)",
     .group = G::kScreenshots,
     .note = "# The folder F12 saves its screenshots in; without it, the current folder.\n",
     .example = "~/Pictures"},
    {.name = "--keep-flights",
     .argument = "N",
     .field = &Options::keepFlights,
     .help = "1: keep each flight flown in the window, the newest 100\n"
             "(default {default}); 0: keep none",
     .low = 0,
     .high = 1,
     .group = G::kFlights,
     .note = "# 1: each flight flown in the window is kept as a key script, the newest 100;\n"
             "# 0: none is.\n"},
    {.name = "--config",
     .argument = "FILE",
     .field = &Options::configFile,
     .help = "read the settings from FILE instead of\n"
#ifdef _WIN32
             "%APPDATA%\\veltribo\\veltribo.conf"},
#else
             "$XDG_CONFIG_HOME/veltribo/veltribo.conf (~/.config/...)"},
#endif
    {.name = "--write-config",
     .field = &Options::writeConfig,
     .help = "write the settings in force to that file, then exit"},
    {.name = "--help", .field = &Options::help, .help = "show this help and exit"},
    {.name = "--version", .field = &Options::version, .help = "show the version and exit"},
};

}  // namespace

std::span<const OptionEntry> OptionTable() { return kTable; }

const OptionEntry* FindOption(std::string_view arg) {
  if (arg == "-h") arg = "--help";
  for (const auto& entry : kTable)
    if (entry.name == arg) return &entry;
  return nullptr;
}

const OptionEntry* FindSetting(std::string_view key) {
  for (const auto& entry : kTable)
    if (entry.group != SettingGroup::kNone && SettingKey(entry) == key) return &entry;
  return nullptr;
}

std::string_view SettingKey(const OptionEntry& entry) { return entry.name.substr(2); }

int DefaultOf(const OptionEntry& entry) {
  if (const auto* member = std::get_if<int Options::*>(&entry.field)) return Options{}.*(*member);
  return entry.unset.value_or(0);
}

std::string GroupNote(SettingGroup group) {
  for (const auto& entry : kTable)
    if (entry.group == group && !entry.note.empty()) return Expanded(entry, entry.note);
  return {};
}

std::string Expanded(const OptionEntry& entry, std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const auto open = text.find('{');
    const auto close = text.find('}', open);
    if (open == std::string_view::npos || close == std::string_view::npos) break;
    const std::string_view word = text.substr(open + 1, close - open - 1);
    out += text.substr(0, open);
    if (word == "low")
      out += std::to_string(entry.low);
    else if (word == "high")
      out += std::to_string(entry.high);
    else if (word == "default")
      out += std::to_string(DefaultOf(entry));
    else
      out += text.substr(open, close - open + 1);
    text.remove_prefix(close + 1);
  }
  return out + std::string(text);
}

Result<int> WholeIn(const OptionEntry& entry, std::string_view value, std::string_view who) {
  int n = 0;
  const char* end = value.data() + value.size();
  auto [p, ec] = std::from_chars(value.data(), end, n);
  if (value.empty() || ec != std::errc() || p != end || n < entry.low || n > entry.high)
    return Error{std::string(who) + " needs a whole number from " + std::to_string(entry.low) +
                 " to " + std::to_string(entry.high) + ", not '" + ShownText(value) + "'"};
  return n;
}

Result<int> WordIn(const OptionEntry& entry, std::string_view value, std::string_view who) {
  std::string choices;
  for (std::size_t i = 0; i < entry.words.size(); ++i) {
    if (entry.words[i] == value) return static_cast<int>(i);
    choices += (i == 0                        ? ""
                : i + 1 == entry.words.size() ? " or "
                                              : ", ") +
               std::string(entry.words[i]);
  }
  return Error{std::string(who) + " needs " + choices + ", not '" + ShownText(value) + "'"};
}

}  // namespace veltribo
