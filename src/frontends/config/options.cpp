/*
 * Turns a command line into an Options, and prints the help for it, both from the rows of
 * OptionTable. ParseOptions starts from a base Options and finds each argument's row. It sets a
 * flag itself and passes any other value to Store, which picks the way to read the text from the
 * type of the member the row points at. The first refusal ends the parse, so the caller gets
 * either a complete Options or an error. An option given twice keeps its later value.
 */
#include "frontends/config/options.h"

#include <charconv>

#include "formats/key_script.h"
#include "formats/text.h"
#include "frontends/config/option_table.h"

namespace veltribo {
namespace {

constexpr const char* kUsageHead =
    "Usage: veltribo [OPTION]...\n"
    "A free flight through a scrolling star field. Arrows turn (Left, Right),\n"
    "start the engine (Up) and fire (Down); Esc ends the game.\n"
    "\n";

constexpr const char* kUsageTail =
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
    "and up to the next multiple of 10 (from 75, to 70 and 80); F11 or Alt+Enter\n"
    "switches to the whole screen and back; F12 saves the screen as\n"
    "veltribo-NNNN.png in the current directory (or the folder of --screenshots)\n"
    "and says so in the window; Pause holds the game until another key is\n"
    "pressed. A gamepad's d-pad or left stick steers like the arrows, A fires, B\n"
    "starts the engine and Back ends the game.\n";

// Where the options' explanations start in --help.
constexpr std::size_t kHelpColumn = 21;

// `value` into the row's member of *o; the refusal names the option as given.
Status Store(const OptionEntry& entry, const std::string& arg, const std::string& value,
             Options* o) {
  auto refuse = [&](const std::string& what) {
    return Error{arg + " needs " + what + ", not '" + ShownText(value) + "'"};
  };
  // A bool matches none of the branches below and is left alone: ParseOptions has already dealt
  // with flags before it calls Store.
  return std::visit(
      [&](auto member) -> Status {
        using T = std::remove_cvref_t<decltype(o->*member)>;
        if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::optional<int>>) {
          VELTRIBO_TRY_KEEP(n, WholeIn(entry, value, arg));
          o->*member = n;
        } else if constexpr (std::is_same_v<T, std::optional<std::uint64_t>>) {
          std::uint64_t n = 0;
          const char* end = value.data() + value.size();
          auto [p, ec] = std::from_chars(value.data(), end, n);
          // from_chars stops at the first character that is no digit, so the test of `p` refuses
          // "12x". A leading blank or sign yields no number at all, and a number too big for 64
          // bits sets `ec`.
          if (value.empty() || ec != std::errc() || p != end) return refuse("a whole number");
          o->*member = n;
        } else if constexpr (std::is_same_v<T, std::optional<double>>) {
          // The rule of key scripts, whose recordings carry the clock's fraction.
          const auto seed = ParseSeed(value);
          if (!seed) return refuse(kSeedRule);
          o->*member = *seed;
        } else if constexpr (std::is_same_v<T, std::string>) {
          if (value.empty()) return Error{"option " + arg + " needs a file name"};
          o->*member = value;
        } else if constexpr (std::is_enum_v<T>) {
          VELTRIBO_TRY_KEEP(n, WordIn(entry, value, arg));
          // The cast holds only while the row's words stand in the enumeration's order: with
          // kLookNames, "scanlines" is at place 2, which is Look::kScanlines.
          o->*member = static_cast<T>(n);
        }
        return {};
      },
      entry.field);
}

}  // namespace

std::string UsageText() {
  std::string text = kUsageHead;
  for (const auto& entry : OptionTable()) {
    std::string left = "  " + std::string(entry.name);
    if (!entry.argument.empty()) left += " " + std::string(entry.argument);
    // Pads to the help column but leaves at least one blank: a left part of 11 characters grows to
    // 21, one of 24 to 25, and its text then starts further right.
    left.resize(std::max(kHelpColumn, left.size() + 1), ' ');
    const std::string help = Expanded(entry, entry.help);
    for (std::size_t at = 0; at < help.size();) {
      const auto end = std::min(help.find('\n', at), help.size());
      text += (at == 0 ? left : std::string(kHelpColumn, ' ')) + help.substr(at, end - at) + "\n";
      at = end + 1;
    }
  }
  return text + kUsageTail;
}

Result<Options> ParseOptions(const std::vector<std::string>& args, Options base) {
  Options o = std::move(base);
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> value;  // given as --option=value
    if (arg.rfind("--", 0) == 0) {
      // Cut at the first '=', so a value may hold more of them: "--name=a=b" gives "a=b".
      if (auto eq = arg.find('='); eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    }
    const OptionEntry* entry = FindOption(arg);
    if (!entry) return Error{"unknown option '" + ShownText(args[i]) + "'"};
    if (const auto* flag = std::get_if<bool Options::*>(&entry->field)) {
      // "--mute=" is refused too: an empty value after '=' is still a value given.
      if (value) return Error{"option " + ShownText(arg) + " takes no value"};
      o.*(*flag) = true;
      continue;
    }
    if (!value) {
      if (i + 1 >= args.size()) return Error{"option " + arg + " needs a value"};
      // The next argument is the value whatever it looks like, even with leading dashes; moving
      // `i` keeps it from being read as an option.
      value = args[++i];
    }
    VELTRIBO_TRY(Store(*entry, arg, *value, &o));
    // A folder named here is no longer the settings file's.
    if (const auto* text = std::get_if<std::string Options::*>(&entry->field);
        text && *text == &Options::dataDir)
      o.dataFrom.clear();
  }
  return o;
}

}  // namespace veltribo
