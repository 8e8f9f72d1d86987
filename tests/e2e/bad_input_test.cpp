// Bad inputs through the real binary, one row each: what the row breaks,
// the command line, and the exact report, refusal and exit status it must
// give. Every row also checks that nothing appears in the scratch folder
// but the files its options name.
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <set>

#include "e2e/e2e_support.h"

namespace veltribo::testing {
namespace {

constexpr const char* kNotFoundImage = "\nFile not found in module VELTRIBO at address 1B07:0042\n";
constexpr const char* kShortHeader = "\nBad file mode in module VELTRIBO at address 1B07:0071\n";
constexpr const char* kBadBody = "\nBad file mode in module VELTRIBO at address 1B07:00A3\n";
constexpr const char* kOverArea = "\nBad file mode in module VELTRIBO at address 1B07:00C8\n";
constexpr const char* kSpriteTooLarge =
    "\nIllegal function call in module VELTRIBO at address 1B07:00F5\n";
constexpr const char* kOffScreen =
    "\nIllegal function call in module VELTRIBO at address 1F2A:0196\n";
constexpr const char* kNotFoundSound = "\nFile not found in module VELTRIBO at address 1C3E:0028\n";
constexpr const char* kPastEnd =
    "\nInput past end of file in module VELTRIBO at address 1C3E:00B6\n";
constexpr const char* kPathNotFound = "\nPath not found in module VELTRIBO at address 1B07:0042\n";
constexpr const char* kUsage = "veltribo: try 'veltribo --help' for more information.\n";

using Bytes = std::vector<std::uint8_t>;

// The shipped sound file's twelve lines, CR LF after each.
std::vector<std::string> ShippedSfxLines() {
  std::ifstream in(std::string(VELTRIBO_DATA_DIR) + "/Various.sfx", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::vector<std::string> lines;
  const std::string text = ss.str();
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

std::string Join(const std::vector<std::string>& lines, std::size_t from, std::size_t to,
                 const std::string& end = "\r\n") {
  std::string out;
  for (std::size_t i = from; i < to && i < lines.size(); ++i) out += lines[i] + end;
  return out;
}

class BadInput : public BinaryTest {
 public:
  using BinaryTest::Path;
  using BinaryTest::WriteText;
  // The scratch folder as it stands: every path below it with its size.
  std::set<std::string> Listing() const {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
      const std::string rel = fs::relative(e.path(), dir_).string();
      out.insert(e.is_regular_file() ? rel + " " + std::to_string(e.file_size()) : rel + "/");
    }
    return out;
  }
  // Fresh data: the four test images and the shipped sound file; no script.
  void Reset() {
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    fs::create_directories(Path("data"));
    FakeHost images;
    AddTestImages(images);
    for (const auto& [name, bytes] : images.files) WriteBytes("data/" + name, bytes);
    WriteText("data/Various.sfx", Join(sfx, 0, 12));
  }
  void Data(const std::string& name, const Bytes& bytes) { WriteBytes("data/" + name, bytes); }
  void DataText(const std::string& name, const std::string& text) {
    WriteText("data/" + name, text);
  }

  const std::vector<std::string> sfx = ShippedSfxLines();
};

Bytes Strip(int w, int h) {
  return MakeImageFile(MakeBlock(w, h, [](int, int) { return 9; }));
}

// The FM register values a run wrote, as "16 02 01 ...".
std::string LoggedValues(const std::vector<std::string>& log) {
  std::string out;
  for (const auto& line : log) out += (out.empty() ? "" : " ") + line.substr(line.rfind(' ') + 1);
  return out;
}

struct Row {
  const char* what;
  std::function<void(BadInput&)> breakIt;
  const char* args;                 // after --headless; the data folder is named by the row
  std::optional<std::string> keys;  // written to k.keys
  int status;
  const char* out;
  std::string err;
  std::vector<std::string> outputs = {};  // files the options name
  const char* fmValues = nullptr;         // the values written to the chip, when the row fires
};

TEST_F(BadInput, EveryRowGivesItsReportOrRefusalAndWritesNothingElse) {
  const std::string second = "16 02 01 0E 03 F8 F7 F8 F7 44 00 0A 00 00 36";
  const Row rows[] = {
      // Image files: missing, empty, short, oversize and malformed.
      {"missing strip", [](BadInput& t) { fs::remove(t.Path("data/earths.ani")); },
       "--data data --frames 1", std::nullopt, 1, kNotFoundImage,
       "veltribo: earths.ani: No such file or directory (in the folder data)\n"},
      {"strip that is a folder",
       [](BadInput& t) {
         fs::remove(t.Path("data/dglf.ani"));
         fs::create_directory(t.Path("data/dglf.ani"));
       },
       "--data data --frames 1", std::nullopt, 1, kNotFoundImage,
       "veltribo: dglf.ani: not a file but a folder (in the folder data)\n"},
      {"empty strip", [](BadInput& t) { t.Data("dglf.ani", {}); }, "--data data --frames 1",
       std::nullopt, 1, kShortHeader,
       "veltribo: dglf.ani: shorter than its 7-byte header (in the folder data)\n"},
      {"sprite of six bytes",
       [](BadInput& t) {
         t.Data("dglibi.put", {0xFD, 0, 0, 0, 0, 4});
       },
       "--data data --frames 1", std::nullopt, 1, kShortHeader,
       "veltribo: dglibi.put: shorter than its 7-byte header (in the folder data)\n"},
      {"sprite cut short of its length",
       [](BadInput& t) {
         Bytes b = MakeImageFile(MakeBlock(20, 20, [](int, int) { return 3; }));
         b.resize(b.size() - 1);
         t.Data("dgbisc.put", b);
       },
       "--data data --frames 1", std::nullopt, 1, kBadBody,
       "veltribo: dgbisc.put: ends before the length its header gives (in the folder data)\n"},
      {"strip body over its 20000-byte area",
       [](BadInput& t) { t.Data("earths.ani", MakeImageFile(Bytes(20001, 0))); },
       "--data data --frames 1", std::nullopt, 1, kOverArea,
       "veltribo: earths.ani: body of 20001 bytes exceeds its 20000-byte area (in the folder "
       "data)\n"},
      {"sprite body over its 4000-byte area",
       [](BadInput& t) { t.Data("dglibi.put", MakeImageFile(Bytes(4001, 0))); },
       "--data data --frames 1", std::nullopt, 1, kOverArea,
       "veltribo: dglibi.put: body of 4001 bytes exceeds its 4000-byte area (in the folder "
       "data)\n"},
      {"strip wider than the screen", [](BadInput& t) { t.Data("earths.ani", Strip(321, 16)); },
       "--data data --frames 1", std::nullopt, 1, kOffScreen,
       "veltribo: earths.ani: strip does not fit on the screen (in the folder data)\n"},
      {"strip higher than the screen", [](BadInput& t) { t.Data("dglf.ani", Strip(16, 201)); },
       "--data data --frames 1", std::nullopt, 1, kOffScreen,
       "veltribo: dglf.ani: strip does not fit on the screen (in the folder data)\n"},
      {"sprite larger than its put zone", [](BadInput& t) { t.Data("dgbisc.put", Strip(80, 44)); },
       "--data data --frames 1", std::nullopt, 1, kSpriteTooLarge,
       "veltribo: dgbisc.put: sprite larger than its put zone allows (in the folder data)\n"},
      {"width not a whole number of pixels",
       [](BadInput& t) {
         Bytes b = MakeBlock(16, 16, [](int, int) { return 1; });
         b[0] = 127;  // 127 bits
         t.Data("earths.ani", MakeImageFile(b));
       },
       "--data data --frames 1", std::nullopt, 1, kBadBody,
       "veltribo: earths.ani: body is not a well-formed image block (in the folder data)\n"},
      {"block with more pixels than its body",
       [](BadInput& t) {
         Bytes b = MakeBlock(16, 16, [](int, int) { return 1; });
         b[2] = 17;  // 17 rows, 16 given
         t.Data("dglibi.put", MakeImageFile(b));
       },
       "--data data --frames 1", std::nullopt, 1, kBadBody,
       "veltribo: dglibi.put: body is not a well-formed image block (in the folder data)\n"},
      // A data folder that is no folder says what it is, and where it cannot
      // be looked at, why.
      {"data folder that is a file", [](BadInput&) {}, "--data data/earths.ani --frames 1",
       std::nullopt, 1, kPathNotFound,
       "veltribo: earths.ani: data/earths.ani is a file, not a folder\n"},
      {"data folder that is a device", [](BadInput&) {},
       ForWindows() ? "--data NUL --frames 1" : "--data /dev/null --frames 1", std::nullopt, 1,
       kPathNotFound,
       std::string("veltribo: earths.ani: ") + (ForWindows() ? "NUL" : "/dev/null") +
           " is a device, not a folder\n"},
      {"data folder that is a pipe", [](BadInput& t) { ::mkfifo(t.Path("pipe").c_str(), 0600); },
       "--data pipe --frames 1", std::nullopt, 1, kPathNotFound,
       "veltribo: earths.ani: pipe is a pipe, not a folder\n"},
      {"data folder that is missing", [](BadInput&) {}, "--data none --frames 1", std::nullopt, 1,
       kPathNotFound, "veltribo: earths.ani: the folder none does not exist\n"},
      {"data folder under a file", [](BadInput&) {}, "--data data/earths.ani/d --frames 1",
       std::nullopt, 1, kPathNotFound,
       "veltribo: earths.ani: the folder data/earths.ani/d does not exist\n"},
      {"damaged data file in the current folder",
       [](BadInput& t) {
         for (const auto& e : fs::directory_iterator(t.Path("data")))
           fs::copy_file(e.path(), t.Path(e.path().filename()));
         t.WriteText("dglf.ani", "");
       },
       "--frames 1", std::nullopt, 1, kShortHeader,
       "veltribo: dglf.ani: shorter than its 7-byte header (in the current folder)\n"},
      {"data files found in the current folder are inputs too",
       [](BadInput& t) {
         for (const auto& e : fs::directory_iterator(t.Path("data")))
           fs::copy_file(e.path(), t.Path(e.path().filename()));
       },
       "--frames 1 --trace earths.ani", std::nullopt, 2, "",
       "veltribo: cannot write earths.ani: it is also an input (the data file earths.ani)\n"},

      // The sound file, read on the first shot.
      {"missing sound file", [](BadInput& t) { fs::remove(t.Path("data/Various.sfx")); },
       "--data data --frames 3 --keys k.keys", "1 down\n", 1, kNotFoundSound,
       "veltribo: Various.sfx: No such file or directory (in the folder data)\n"},
      {"empty sound file", [](BadInput& t) { t.DataText("Various.sfx", ""); },
       "--data data --frames 3 --keys k.keys", "1 down\n", 1, kPastEnd,
       "veltribo: Various.sfx: no item for sound line 14 (in the folder data)\n"},
      {"eleven lines", [](BadInput& t) { t.DataText("Various.sfx", Join(t.sfx, 0, 11)); },
       "--data data --frames 3 --keys k.keys", "1 down\n", 1, kPastEnd,
       "veltribo: Various.sfx: no item for sound line 25 (in the folder data)\n"},
      {"a lone Ctrl-Z", [](BadInput& t) { t.DataText("Various.sfx", "\x1a"); },
       "--data data --frames 3 --keys k.keys", "1 down\n", 1, kPastEnd,
       "veltribo: Various.sfx: no item for sound line 14 (in the folder data)\n"},
      {"Ctrl-Z after five lines",
       [](BadInput& t) {
         t.DataText("Various.sfx", Join(t.sfx, 0, 5) + "\x1a" + Join(t.sfx, 5, 12));
       },
       "--data data --frames 3 --keys k.keys", "1 down\n", 1, kPastEnd,
       "veltribo: Various.sfx: no item for sound line 19 (in the folder data)\n"},
      {"line feeds without carriage returns",
       [](BadInput& t) { t.DataText("Various.sfx", Join(t.sfx, 0, 12, "\n")); },
       "--data data --frames 3 --keys k.keys", "1 down\n", 1, kPastEnd,
       "veltribo: Various.sfx: no item for sound line 15 (in the folder data)\n"},
      {"stray quote that never closes",
       [](BadInput& t) { t.DataText("Various.sfx", "\"" + Join(t.sfx, 0, 12)); },
       "--data data --frames 3 --keys k.keys", "1 down\n", 1, kPastEnd,
       "veltribo: Various.sfx: no item for sound line 15 (in the folder data)\n"},
      {"sound file that is a folder",
       [](BadInput& t) {
         fs::remove(t.Path("data/Various.sfx"));
         fs::create_directory(t.Path("data/Various.sfx"));
       },
       "--data data --frames 3 --keys k.keys", "1 down\n", 1, kNotFoundSound,
       "veltribo: Various.sfx: not a file but a folder (in the folder data)\n"},
      // Faults in the sound lines that are no failure: the game plays on.
      {"NULs and a lone line feed inside the lines",
       [](BadInput& t) {
         std::string s = Join(t.sfx, 0, 12);
         s.insert(s.find("\r\n") + 2 + 8, std::string("\0\n\0", 3));
         t.DataText("Various.sfx", s);
       },
       "--data data --frames 3 --keys k.keys --opl-log o.log",
       "1 down\n",
       0,
       "",
       "",
       {"o.log"},
       second.c_str()},
      {"quoted first item holding a comma and a line end",
       [](BadInput& t) {
         t.DataText("Various.sfx", "\"one, and\r\nstill one\" \r\n" + Join(t.sfx, 1, 12));
       },
       "--data data --frames 3 --keys k.keys --opl-log o.log",
       "1 down\n",
       0,
       "",
       "",
       {"o.log"},
       second.c_str()},
      {"very long second line",
       [](BadInput& t) {
         t.DataText("Various.sfx", t.sfx[0] + "\r\n" + t.sfx[1] + std::string(200000, '7') +
                                       "\r\n" + Join(t.sfx, 2, 12));
       },
       "--data data --frames 3 --keys k.keys --opl-log o.log",
       "1 down\n",
       0,
       "",
       "",
       {"o.log"},
       second.c_str()},
      {"tokens that are not numbers",
       [](BadInput& t) {
         std::vector<std::string> lines = t.sfx;
         lines[1] = "zzzz&hxx  -  &h  .e+ &hg-" + std::string(30, '#');
         t.DataText("Various.sfx", Join(lines, 0, 12));
       },
       "--data data --frames 3 --keys k.keys --opl-log o.log",
       "1 down\n",
       0,
       "",
       "",
       {"o.log"},
       "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},

      // Key scripts and command lines (more refusals are in tests/e2e).
      {"key script that is a folder", [](BadInput& t) { fs::create_directory(t.Path("k.keys")); },
       "--data data --frames 3 --keys k.keys", std::nullopt, 2, "",
       "veltribo: cannot read key script k.keys: Is a directory\n"},
      {"NUL as a key", [](BadInput&) {}, "--data data --frames 3 --keys k.keys",
       std::string("1 up\n2 \0\n", 9), 2, "", "veltribo: k.keys:2: unknown key '\\x00'\n"},
      {"a lone Ctrl-Z in a key script", [](BadInput&) {}, "--data data --frames 3 --keys k.keys",
       "\x1a", 2, "", "veltribo: k.keys:1: expected 'seed N' or 'PASS KEY', got '\\x1A'\n"},
      {"very long key script line", [](BadInput&) {}, "--data data --frames 3 --keys k.keys",
       "1" + std::string(100000, 'x') + "\n", 2, "",
       "veltribo: k.keys:1: line longer than 4096 bytes\n"},
      {"pass number beyond 64 bits", [](BadInput&) {}, "--data data --frames 3 --keys k.keys",
       "18446744073709551616 up\n", 2, "",
       "veltribo: k.keys:1: pass number expected, not '18446744073709551616'\n"},
      {"seed that is not finite", [](BadInput&) {}, "--data data --frames 3 --keys k.keys",
       "seed inf\n", 2, "",
       "veltribo: k.keys:1: seed must be a number between -2^53 and 2^53, not 'inf'\n"},
      {"CR LF line ends in a key script are fine", [](BadInput&) {},
       "--data data --frames 3 --keys k.keys", "1 up\r\n2 left\r\n", 0, "", ""},
      {"frames beyond 64 bits", [](BadInput&) {},
       "--data data --frames 18446744073709551616 --frames 3", std::nullopt, 2, "",
       std::string("veltribo: --frames needs a whole number, not '18446744073709551616'\n") +
           kUsage},
      {"seed beyond what a double holds exactly", [](BadInput&) {},
       "--data data --frames 3 --seed 9007199254740993", std::nullopt, 2, "",
       std::string(
           "veltribo: --seed needs a number between -2^53 and 2^53, not '9007199254740993'\n") +
           kUsage},
      {"empty file name", [](BadInput&) {}, "--data data --frames 3 --keys=", std::nullopt, 2, "",
       std::string("veltribo: option --keys needs a file name\n") + kUsage},
      {"a word that is no option", [](BadInput&) {}, "--data data --frames 3 frames", std::nullopt,
       2, "", std::string("veltribo: unknown option 'frames'\n") + kUsage},
      {"WAV into a missing folder", [](BadInput&) {}, "--data data --frames 1 --wav no/a.wav",
       std::nullopt, 2, "", "veltribo: cannot write no/a.wav: the folder no does not exist\n"},
      {"screenshot into a missing folder", [](BadInput&) {},
       "--data data --frames 1 --screenshot no/s.png", std::nullopt, 2, "",
       "veltribo: cannot write no/s.png: the folder no does not exist\n"},
  };
  // A FIFO in the Linux tree is no pipe to Windows.
  const std::set<std::string> notOnWindows = {"data folder that is a pipe"};
  for (const auto& row : rows) {
    if (ForWindows() && notOnWindows.count(row.what)) {
      std::printf("not on Windows: %s\n", row.what);
      continue;
    }
    SCOPED_TRACE(row.what);
    Reset();
    row.breakIt(*this);
    if (row.keys) {
      WriteText("k.keys", *row.keys);
    }
    auto before = Listing();
    const auto r = Run(std::string("--headless --seed 1 ") + row.args);
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(r.out, row.out);
    EXPECT_EQ(r.err, Worded(row.err));
    std::set<std::string> after;
    for (const auto& entry : Listing()) {
      const std::string name = entry.substr(0, entry.rfind(' '));
      bool named = false;
      for (const auto& o : row.outputs) named = named || name == o;
      if (!named) after.insert(entry);
    }
    EXPECT_EQ(after, before);
    if (row.fmValues) {
      EXPECT_EQ(LoggedValues(Lines("o.log")), row.fmValues);
    }
    for (const auto& o : row.outputs) fs::remove(Path(o));
  }
}

}  // namespace
}  // namespace veltribo::testing
