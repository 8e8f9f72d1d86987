#include "frontends/run/options.h"

#include <charconv>
#include <cmath>

#include "formats/key_script.h"
#include "formats/text.h"

namespace veltribo {
namespace {

template <typename T>
bool ParseWhole(const std::string& text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

const char* UsageText() {
  return "Usage: veltribo [OPTION]...\n"
         "A free flight through a scrolling star field. Arrows turn (Left, Right),\n"
         "start the engine (Up) and fire (Down); Esc ends the game.\n"
         "\n"
         "  --headless         no window and no audio device; passes run as fast as possible\n"
         "  --frames N         end after pass N, as Esc would\n"
         "  --seed N           seed the star field with the number N instead of the time\n"
         "  --keys FILE        play a key script (also in the window, to replay a flight)\n"
         "  --record FILE      write the seed and every key read, as a key script\n"
         "  --trace FILE       write the game state after start-up and after each pass (JSON "
         "Lines)\n"
         "  --screenshot FILE  at the end, write the screen as an indexed PNG\n"
         "  --gif FILE         write the flight as an animated GIF (every second pass, lossless)\n"
         "  --data DIR         look for the data files in DIR only (without it: the current\n"
         "                     directory, $XDG_DATA_HOME/veltribo/data (default\n"
         "                     ~/.local/share/veltribo/data), data/ beside the program,\n"
         "                     the installed data)\n"
         "  --fps N            passes per second in the window (default 70; 0: unpaced)\n"
         "  --mute             no audio device (the chip is still written)\n"
         "  --volume N         loudness from 0 to 100 (default 75), also of --wav\n"
         "  --opl-log FILE     write every FM register write as 'PASS REG VALUE'\n"
         "  --wav FILE         write the FM chip's output as a 16-bit mono WAV (49,716 Hz)\n"
         "  --scale N          open the window at N times 320x240 (1 to 16, default 3)\n"
         "  --fullscreen       start on the whole screen (F11 or Alt+Enter switches)\n"
         "  --integer-scale    show the picture at whole multiples of 320x240 only\n"
         "  --smooth           blend neighbouring pixels instead of keeping them sharp\n"
         "  --config FILE      read the settings from FILE instead of\n"
         "                     $XDG_CONFIG_HOME/veltribo/veltribo.conf (~/.config/...)\n"
         "  --write-config     write the settings in force to that file, then exit\n"
         "  --help             show this help and exit\n"
         "  --version          show the version and exit\n"
         "\n"
         "Key script: one entry a line, '#' starts a comment; 'seed N' sets the seed;\n"
         "'P KEY' queues KEY just before pass P (the first pass is 1). KEY is up, down,\n"
         "left, right, esc, space, enter, tab, backspace, a PC key without a character\n"
         "(f2, home, end, pgup, pgdn, ins, del, shift-tab, ctrl-left, alt-x...), one\n"
         "printable character, 0xNN, or 0x00NN for 0 and the scan code NN.\n"
         "\n"
         "In the window every key reaches the game as the PC gives it, except the\n"
         "window's own: F1 shows or hides a card of the keys (shown at start until the\n"
         "first key played); F8 mutes and unmutes, F9 and F10 turn the volume down\n"
         "and up by 10; F11 or Alt+Enter switches to the whole screen and back; F12\n"
         "saves the screen as veltribo-NNNN.png in the current directory; Pause holds\n"
         "the game until another key is pressed. A gamepad's d-pad or left stick\n"
         "steers like the arrows, A fires, B starts the engine and Back ends the game.\n";
}

Result<Options> ParseOptions(const std::vector<std::string>& args, Options base) {
  Options o = std::move(base);
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool hasInlineValue = false;
    if (arg.rfind("--", 0) == 0) {
      if (auto eq = arg.find('='); eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        hasInlineValue = true;
      }
    }
    auto flag = [&](bool& target) -> std::optional<Error> {
      if (hasInlineValue) return Error{"option " + ShownText(arg) + " takes no value"};
      target = true;
      return std::nullopt;
    };
    auto needValue = [&]() -> std::optional<Error> {
      if (hasInlineValue) return std::nullopt;
      if (i + 1 >= args.size()) return Error{"option " + arg + " needs a value"};
      value = args[++i];
      return std::nullopt;
    };
    auto path = [&](std::string& target) -> std::optional<Error> {
      if (auto e = needValue()) return e;
      if (value.empty()) return Error{"option " + arg + " needs a file name"};
      target = value;
      return std::nullopt;
    };
    // A whole number from lo to hi, for the options that take one.
    auto whole = [&](auto& target, int lo, int hi) -> std::optional<Error> {
      if (auto e = needValue()) return e;
      int n = 0;
      if (!ParseWhole(value, n) || n < lo || n > hi)
        return Error{arg + " needs a whole number from " + std::to_string(lo) + " to " +
                     std::to_string(hi) + ", not '" + ShownText(value) + "'"};
      target = n;
      return std::nullopt;
    };

    std::optional<Error> error;
    if (arg == "--help" || arg == "-h") {
      error = flag(o.help);
    } else if (arg == "--version") {
      error = flag(o.version);
    } else if (arg == "--headless") {
      error = flag(o.headless);
    } else if (arg == "--mute") {
      error = flag(o.mute);
    } else if (arg == "--fullscreen") {
      error = flag(o.fullscreen);
    } else if (arg == "--integer-scale") {
      error = flag(o.integerScale);
    } else if (arg == "--smooth") {
      error = flag(o.smooth);
    } else if (arg == "--scale") {
      error = whole(o.scale, 1, 16);
    } else if (arg == "--volume") {
      error = whole(o.volume, 0, 100);
    } else if (arg == "--frames") {
      if (!(error = needValue())) {
        std::uint64_t n = 0;
        if (!ParseWhole(value, n))
          error = Error{"--frames needs a whole number, not '" + ShownText(value) + "'"};
        else o.frames = n;
      }
    } else if (arg == "--seed") {
      if (!(error = needValue())) {
        // The rule of key scripts, whose recordings carry the clock's fraction.
        if (auto seed = ParseSeed(value))
          o.seed = *seed;
        else
          error =
              Error{"--seed needs " + std::string(kSeedRule) + ", not '" + ShownText(value) + "'"};
      }
    } else if (arg == "--fps") {
      error = whole(o.fps, 0, 10000);
    } else if (arg == "--keys") {
      error = path(o.keysFile);
    } else if (arg == "--record") {
      error = path(o.recordFile);
    } else if (arg == "--trace") {
      error = path(o.traceFile);
    } else if (arg == "--screenshot") {
      error = path(o.screenshotFile);
    } else if (arg == "--gif") {
      error = path(o.gifFile);
    } else if (arg == "--data") {
      error = path(o.dataDir);
    } else if (arg == "--opl-log") {
      error = path(o.oplLogFile);
    } else if (arg == "--wav") {
      error = path(o.wavFile);
    } else if (arg == "--config") {
      error = path(o.configFile);
    } else if (arg == "--write-config") {
      error = flag(o.writeConfig);
    } else {
      error = Error{"unknown option '" + ShownText(args[i]) + "'"};
    }
    if (error) return *error;
  }
  return o;
}

}  // namespace veltribo
