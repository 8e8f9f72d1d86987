#include "docs/option_docs.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/config/option_table.h"

namespace veltribo::docs {
namespace {

// Each document's wording of an option, in the documents' order. {low},
// {high} and {default} stand for the row's range and default, as in --help;
// {default*320} for the default times 320.
struct OptionDoc {
  std::string_view name;    // the option table's row
  std::string_view readme;  // a cell of the README's table: Markdown, one line;
                            // options without one share a row with no text
  std::string_view man;     // the manual page's paragraph: roff
};

const OptionDoc kDocs[] = {
    {.name = "--headless",
     .readme = "no window and no audio device; passes run as fast as the machine allows",
     .man = "no window and no audio device; passes run as fast as possible"},
    {.name = "--frames",
     .readme = "end after pass N, as Esc would (status 0)",
     .man = R"(end after pass \fIN\fR, as Esc would)"},
    {.name = "--seed",
     .readme = "seed the star field with the number N (below 2^53 in size, as in key scripts) "
               "instead of the time of day",
     .man = R"(seed the star field with the number \fIN\fR (below 2^53 in size, as in key
scripts) instead of the time)"},
    {.name = "--keys",
     .readme = "play a key script (also in the window, to replay a recorded flight)",
     .man = "play a key script (also in the window, to replay a flight)"},
    {.name = "--record",
     .readme =
         "write the seed and every key the game reads, as a key script that replays the flight",
     .man = "write the seed and every key read, as a key script"},
    {.name = "--trace",
     .readme = "JSON Lines: the game state after start-up (`\"pass\": 0`) and after each pass",
     .man = R"(write the game state after start\-up and after each pass (JSON Lines))"},
    {.name = "--screenshot",
     .readme = "at the end (also after a fault), the screen as a 320×200 indexed PNG",
     .man = "at the end, write the screen as an indexed PNG"},
    {.name = "--data",
     .readme = "look for the data files in DIR only (see [Data files](#data-files))",
     .man = R"(look for the data files in \fIDIR\fR only)"},
    {.name = "--fps",
     .readme = "passes per second in the window (default {default}; 0 runs unpaced)",
     .man = "passes per second in the window (default {default}; 0: unpaced)"},
    {.name = "--mute",
     .readme = "no audio device (the FM chip is still written)",
     .man = "no audio device (the FM chip is still written)"},
    {.name = "--volume",
     .readme = "loudness from {low} (silent) to {high}; default {default}, where a shot peaks near "
               "−6 dBFS (at {high} near −1.3 dBFS, never clipping). `--wav` holds what is heard at "
               "this volume",
     .man =
         R"(loudness from {low} (silent) to {high} (default {default}); \fB\-\-wav\fR holds what is heard
at this volume, and in the window what F8, F9 and F10 make of it)"},
    {.name = "--chip",
     .readme =
         "the FM chip's emulator, heard and written by `--wav`: `exact` (the default), "
         "libadplug's bit-exact OPL3 model (about 50 times real time on one core), or "
         "`fast`, its core from a DOS emulator (over a thousand times; a shot's envelope a few per "
         "cent off), for bulk work. `--opl-log` is the same with either",
     .man = R"(the FM chip's emulator, heard and written by \fB\-\-wav\fR: \fBexact\fR (the
default, bit\-exact) or \fBfast\fR (twenty to thirty times as fast, a few per cent off), for bulk
work)"},
    {.name = "--opl-log",
     .readme = "every FM register write as a line `PASS REG VALUE`",
     .man = R"(write every FM register write as \(lqPASS REG VALUE\(rq)"},
    {.name = "--wav",
     .readme = "the FM chip's output as a 16-bit mono WAV at the chip's own rate, 49,716 Hz, at "
               "the `--volume` set",
     .man = R"(write the FM chip's output as a 16\-bit mono WAV file at the chip's own rate,
49716 Hz)"},
    {.name = "--gif",
     .readme =
         "the flight as an animated GIF in the game's palette, lossless: the screen after "
         "start-up, then after every second pass (35 frames a second; frame k is the screen "
         "`--screenshot` gives at pass 2k), each frame only the rectangle that changed. A minute "
         "of flight (4,200 passes) takes about 1.6 MB (`docs/play.keys` run to `--frames 4200`)",
     .man = R"(write the flight as an animated GIF in the game's palette: the screen after
start\-up, then after every second pass (35 frames a second))"},
    {.name = "--scale",
     .readme = "open the window at N times 320×240 ({low} to {high}; default {default}, "
               "{default*320}×{default*240})",
     .man =
         R"(open the window at \fIN\fR times 320\(mu240 ({low} to {high}; default {default}, {default*320}\(mu{default*240}))"},
    {.name = "--fullscreen",
     .readme = "start on the whole screen",
     .man = "start on the whole screen"},
    {.name = "--integer-scale",
     .readme = "show the picture only at whole multiples of 320×240, with black borders, so every "
               "column is the same width",
     .man = R"(show the picture only at whole multiples of 320\(mu240, with black borders
around: every screen column is then the same width)"},
    {.name = "--smooth",
     .readme = "blend neighbouring pixels instead of keeping them sharp (always through SDL's "
               "renderer: where rendering is software, such as under Xvfb or without a GPU, that "
               "costs a quarter of a core instead of about 1 %)",
     .man = R"(blend neighbouring pixels instead of keeping them sharp (the same as
\fB\-\-look smooth\fR))"},
    {.name = "--look",
     .readme = "how the picture is drawn (see [Looks](#looks)): `sharp` (the default: whole or "
               "fractional pixels), `smooth` (as `--smooth`), `scanlines` (each of the 200 lines "
               "with a dark gap, at any size without moiré) or `crt` (scanlines, an aperture "
               "grille, a soft glow, a slight curve and dark corners; in the window on the GPU "
               "path only, shown as `scanlines` where drawing is in software). Screenshots, "
               "`--gif` and `--trace` keep the game's own 320×200 screen",
     .man = R"(how the picture is drawn: \fBsharp\fR (the default), \fBsmooth\fR (as
\fB\-\-smooth\fR), \fBscanlines\fR (each of the 200 lines with a dark gap) or \fBcrt\fR
(scanlines, an aperture grille, a soft glow, a slight curve and dark corners; where the window is
drawn in software, as \fBscanlines\fR). Screenshots and \fB\-\-gif\fR keep the game's own screen)"},
    {.name = "--scanline-strength",
     .readme = "how dark the gap between two lines is under `scanlines` and `crt`, {low} (none) "
               "to {high} (black); default {default}",
     .man = R"(how dark the gap between two lines is under \fBscanlines\fR and \fBcrt\fR,
{low} to {high} (default {default}))"},
    {.name = "--text-size",
     .readme = "the size of the text the window and the page draw over the picture (the card, "
               "the notes, `PAUSED`, `REPLAY`): {low} to {high} screen pixels (on the page CSS "
               "pixels) a pixel of its font; without it, chosen from the window's size",
     .man = R"(the size of the text drawn over the picture (the card, the notes, PAUSED,
REPLAY), {low} to {high} screen pixels a pixel of its font; without it, chosen from the window's
size)"},
    {.name = "--key-repeat",
     .readme = "how held keys repeat in the window and on the page ({low} to {high}): {low}, the "
               "default, as the desktop repeats them; N, steadily N times a second (so that the "
               "same hold turns the ship as many times)",
     .man = R"(how held keys repeat in the window ({low} to {high}): {low}, the default, as the
desktop repeats them; \fIN\fR, steadily \fIN\fR times a second)"},
    {.name = "--screenshots",
     .readme = "the folder F12 saves its screenshots in (default: the current directory)",
     .man = R"(the folder \fBF12\fR saves its screenshots in (default: the current directory))"},
    {.name = "--keep-flights",
     .readme =
         "1 (the default): keep each flight flown in the window as a key script in the folder "
         "of kept flights (see [In the window](#in-the-window)), the newest 100; 0: keep none",
     .man = R"(1 (the default): keep each flight flown in the window as a key script in
\fI$XDG_STATE_HOME/veltribo/flights/\fR, the newest 100 (see \fBFILES\fR); 0: keep none)"},
    {.name = "--config",
     .readme =
         "read the settings from FILE instead of the settings file (see [Settings](#settings))",
     .man = R"(read the settings from \fIFILE\fR instead of the settings file (see FILES))"},
    {.name = "--write-config",
     .readme = "write the settings in force to the settings file (or `--config FILE`), print its "
               "name, exit; into a file that is there, only the lines whose values differ change "
               "(see [Settings](#settings))",
     .man = R"(write the settings in force (the settings file's under the command line's) to
the settings file as a commented file, print its name and exit; into a file that is there, only
the lines whose values differ change)"},
    {.name = "--help", .readme = "", .man = "show a summary of the options and exit"},
    {.name = "--version", .readme = "", .man = "show the version and exit"},
};

// The option table's row of each document row, in the documents' order;
// refused unless both name the same options.
Result<std::vector<const OptionEntry*>> Rows() {
  std::vector<const OptionEntry*> rows;
  for (const OptionDoc& doc : kDocs) {
    const OptionEntry* entry = FindOption(doc.name);
    if (entry == nullptr || entry->name != doc.name)
      return Error{std::string(doc.name) + " is documented but not in the option table"};
    rows.push_back(entry);
  }
  for (const OptionEntry& entry : OptionTable()) {
    bool documented = false;
    for (const OptionDoc& doc : kDocs) documented = documented || doc.name == entry.name;
    if (!documented)
      return Error{std::string(entry.name) + " is in the option table but not documented"};
  }
  return rows;
}

// The row's figures in `text`: Expanded's words, and {default*N}.
std::string Figures(const OptionEntry& entry, std::string_view text) {
  std::string out = Expanded(entry, text);
  const std::string_view word = "{default*";
  for (std::size_t at; (at = out.find(word)) != std::string::npos;) {
    const std::size_t close = out.find('}', at);
    if (close == std::string::npos) break;
    const int times = std::atoi(out.c_str() + at + word.size());
    out.replace(at, close + 1 - at, std::to_string(DefaultOf(entry) * times));
  }
  return out;
}

// "--opl-log" as roff writes it: "\-\-opl\-log".
std::string RoffDashes(std::string_view text) {
  std::string out;
  for (const char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

}  // namespace

Result<std::string> ReadmeOptionTable() {
  VELTRIBO_TRY_KEEP(rows, Rows());
  std::string table = "| option | meaning |\n|---|---|\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string cell = "`" + std::string(rows[i]->name) +
                       (rows[i]->argument.empty() ? "" : " " + std::string(rows[i]->argument)) +
                       "`";
    if (kDocs[i].readme.empty()) {
      while (i + 1 < rows.size() && kDocs[i + 1].readme.empty())
        cell += ", `" + std::string(rows[++i]->name) + "`";
      table += "| " + cell + " | |\n";
    } else {
      table += "| " + cell + " | " + Figures(*rows[i], kDocs[i].readme) + " |\n";
    }
  }
  return table;
}

Result<std::string> WithReadmeOptionTable(std::string_view readme) {
  const std::size_t begin = readme.find("\n| option | meaning |\n");
  if (begin == std::string_view::npos) return Error{"the README has no table of options"};
  std::size_t end = begin + 1;
  while (end < readme.size() && readme[end] == '|') end = readme.find('\n', end) + 1;
  VELTRIBO_TRY_KEEP(table, ReadmeOptionTable());
  return std::string(readme.substr(0, begin + 1)) + table + std::string(readme.substr(end));
}

Result<std::string> ManPage(std::string_view page) {
  VELTRIBO_TRY_KEEP(rows, Rows());
  const std::size_t mark = page.find(std::string(kManOptionsMark) + "\n");
  if (mark == std::string_view::npos)
    return Error{"the manual page has no line '" + std::string(kManOptionsMark) + "'"};
  std::string list;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const OptionEntry& entry = *rows[i];
    list += ".TP\n";
    list += entry.argument.empty()
                ? ".B " + RoffDashes(entry.name)
                : ".BI " + RoffDashes(entry.name) + " \" " + std::string(entry.argument) + "\"";
    list += "\n" + Figures(entry, kDocs[i].man) + "\n";
  }
  std::string out = std::string(page.substr(0, mark)) + list +
                    std::string(page.substr(mark + kManOptionsMark.size() + 1));
  // "{--volume high}" anywhere else.
  for (std::size_t at = 0; (at = out.find("{--", at)) != std::string::npos;) {
    const std::size_t space = out.find(' ', at), close = out.find('}', at);
    if (space == std::string::npos || close == std::string::npos || space > close) {
      ++at;
      continue;
    }
    const OptionEntry* entry = FindOption(std::string_view(out).substr(at + 1, space - at - 1));
    if (entry == nullptr)
      return Error{"the manual page names no option in " + out.substr(at, close + 1 - at)};
    const std::string figure =
        Figures(*entry, "{" + out.substr(space + 1, close - space - 1) + "}");
    if (figure.front() == '{')
      return Error{"the manual page asks for no figure in " + out.substr(at, close + 1 - at)};
    out.replace(at, close + 1 - at, figure);
  }
  return out;
}

}  // namespace veltribo::docs
