#include <signal.h>
#include <unistd.h>

#include <cmath>

#include "e2e_support.h"
#include "io/png_io.h"

namespace veltribo::testing {
namespace {

class Headless : public BinaryTest {};

TEST_F(Headless, HoldingUpTraceShowsTheThrustModel) {
  WriteText("k.keys", "# engine on\n1 up\n");
  const auto r = Run("--headless --seed 7 --frames 84 --keys k.keys --trace t.jsonl --data data");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto lines = Lines("t.jsonl");
  ASSERT_EQ(lines.size(), 85u);
  const std::string& start = lines[0];
  EXPECT_EQ(Field(start, "pass"), "0");
  EXPECT_EQ(Field(start, "throttle"), "0");
  EXPECT_EQ(Field(start, "energy"), "100");
  EXPECT_EQ(Field(start, "shipX"), "160");
  EXPECT_EQ(Field(start, "foeY"), "50");
  EXPECT_EQ(Field(start, "puffAge"), "[0,32,64,96,0,0,0]");
  EXPECT_EQ(Field(start, "lastKey"), "\"\"");
  EXPECT_EQ(Field(start, "oplChannelRegs").substr(0, 10), "[\"&hB0&h20");
  for (const char* axis : {"starX", "starY"}) {
    const auto stars = NumberArray(Field(start, axis));
    ASSERT_EQ(stars.size(), 201u);
    EXPECT_EQ(stars[0], 0);
    for (double v : stars) {
      EXPECT_EQ(v, std::floor(v));
      EXPECT_GE(v, -400);
      EXPECT_LE(v, 399);
    }
  }
  EXPECT_EQ(Field(lines[1], "lastKey"), "\"\\u0000H\"");
  EXPECT_EQ(Field(lines[1], "throttle"), "2");
  EXPECT_EQ(std::stof(Field(lines[1], "thrustNorth")), 0.006f);
  EXPECT_EQ(std::stof(Field(lines[2], "thrustNorth")), 0.012f);
  EXPECT_EQ(std::stof(Field(lines[84], "thrustNorth")), 0.49799999594688416f);
  EXPECT_EQ(Field(lines[84], "thrustNorth"), "0.497999996");
  for (const auto& line : lines)
    for (const char* c : {"thrustEast", "thrustSouth", "thrustWest"})
      EXPECT_EQ(Field(line, c), "0");

  // The same seed gives the same stars.
  ASSERT_EQ(Run("--headless --seed 7 --frames 0 --trace u.jsonl --data data").status, 0);
  EXPECT_EQ(Field(Lines("u.jsonl")[0], "starX"), Field(start, "starX"));
  ASSERT_EQ(Run("--headless --seed 8 --frames 0 --trace v.jsonl --data data").status, 0);
  EXPECT_NE(Field(Lines("v.jsonl")[0], "starX"), Field(start, "starX"));
  // The command line wins over a script's seed.
  WriteText("s8.keys", "seed 8\n");
  ASSERT_EQ(Run("--headless --seed 7 --keys s8.keys --frames 0 --trace w.jsonl --data data").status,
            0);
  EXPECT_EQ(Field(Lines("w.jsonl")[0], "starX"), Field(start, "starX"));
}

TEST_F(Headless, ARecordingReplaysTheSameFlight) {
  WriteText("k.keys", "seed 99\n1 up\n3 left\n3 left\n9 right\n12 x\n20 0x41\n");
  ASSERT_EQ(
      Run("--headless --frames 40 --keys k.keys --record rec.keys --trace a.jsonl --data data")
          .status,
      0);
  const std::string rec = ReadText("rec.keys");
  EXPECT_NE(rec.find("seed 99\n"), std::string::npos) << rec;
  EXPECT_NE(rec.find("3 left\n4 left\n"), std::string::npos) << rec;  // one key per pass
  EXPECT_NE(rec.find("20 A\n"), std::string::npos) << rec;
  ASSERT_EQ(Run("--headless --frames 40 --keys rec.keys --trace b.jsonl --data data").status, 0);
  EXPECT_EQ(ReadText("a.jsonl"), ReadText("b.jsonl"));
  EXPECT_EQ(Lines("a.jsonl").size(), 41u);
  // Saved by an editor that marks its UTF-8 and ends lines with CR LF, the
  // same script flies the same flight.
  std::string edited = "\xEF\xBB\xBF";
  for (const char c : ReadText("k.keys"))
    edited += c == '\n' ? std::string("\r\n") : std::string(1, c);
  WriteText("marked.keys", edited);
  ASSERT_EQ(Run("--headless --frames 40 --keys marked.keys --trace c.jsonl --data data").status, 0);
  EXPECT_EQ(ReadText("a.jsonl"), ReadText("c.jsonl"));
}

TEST_F(Headless, EscEndsTheGameWithoutTracingItsPass) {
  WriteText("k.keys", "5 esc\n");
  // Without --frames it is the Esc at pass 5 that has to end this run.
  const auto r = Run("--headless --seed 1 --keys k.keys --trace t.jsonl --data data");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Lines("t.jsonl").size(), 5u);  // start-up and passes 1..4
}

TEST_F(Headless, ScreenshotIsAnIndexedPngOfTheScreen) {
  const auto r = Run("--headless --seed 3 --frames 5 --screenshot shot.png --data data");
  ASSERT_EQ(r.status, 0) << r.err;
  auto image = ReadIndexedPng(Path("shot.png").string());
  ASSERT_TRUE(image) << image.message();
  EXPECT_EQ(image->width, 320);
  EXPECT_EQ(image->height, 200);
  EXPECT_EQ(image->palette.size(), 256u);
}

TEST_F(Headless, AFaultPrintsTheReportAndFailsWithStatusOne) {
  fs::remove(Path("data/dglibi.put"));
  // A fault before the first pass leaves the outputs of passes as they were;
  // the screenshot shows the screen as the fault left it.
  for (const char* f : {"t", "r"}) WriteText(f, "old");
  const auto r = Run("--headless --seed 1 --screenshot shot.png --trace t --record r --data data");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\nFile not found in module VELTRIBO at address 1B07:0042\n");
  EXPECT_NE(r.err.find("dglibi.put"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(Path("shot.png")));
  for (const char* f : {"t", "r"}) EXPECT_EQ(ReadText(f), "old") << f;
  // So does a mistyped data folder.
  const auto typo = Run("--headless --seed 1 --trace t --record r --data dat");
  EXPECT_EQ(typo.status, 1);
  for (const char* f : {"t", "r"}) EXPECT_EQ(ReadText(f), "old") << f;
}

// The data folder when --data is not given: the current folder first, then
// data/ beside the program, then the installed data folder found from the
// program's place; the program is copied into the scratch folder for each.
TEST_F(Headless, FindsItsDataWithoutBeingTold) {
  VELTRIBO_NOT_ON_WINDOWS(
      "it copies the Linux program (scripts/windows --test runs the zip's from elsewhere)");
  struct Case {
    const char* name;
    const char* program;  // where the program is copied
    const char* data;     // where the data files are copied ("" for nowhere)
    const char* from;     // where it is run
    bool decoy = false;   // the current folder has the data files, one of them a folder
  };
  const Case cases[] = {
      {"current folder", "p/bin/veltribo", "here", "here"},
      {"beside the program", "tree/veltribo", "tree/data", "elsewhere"},
      {"installed, then moved", "moved/usr/bin/veltribo", "moved/usr/share/veltribo/data",
       "elsewhere"},
      {"past a folder named like a data file", "tree/veltribo", "tree/data", "decoy", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& d :
         {std::string(c.data), std::string(c.from), fs::path(c.program).parent_path().string()})
      fs::create_directories(Path(d));
    fs::copy_file(VELTRIBO_BINARY_DIR "/veltribo", Path(c.program),
                  fs::copy_options::overwrite_existing);
    fs::copy(Path("data"), Path(c.data),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    WriteText(std::string(c.data) + "/Various.sfx", "\r\n\r\n");
    if (c.decoy) {
      fs::copy(Path(c.data), Path(c.from), fs::copy_options::recursive);
      fs::remove(Path(std::string(c.from) + "/earths.ani"));
      fs::create_directory(Path(std::string(c.from) + "/earths.ani"));
    }
    const auto r = RunProgram(Path(c.program).string(),
                              "--headless --frames 2 --seed 1 --trace t.jsonl", c.from);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(Lines(std::string(c.from) + "/t.jsonl").size(), 3u);
    fs::remove_all(Path(c.data));
    fs::remove(Path(std::string(c.from) + "/t.jsonl"));
  }
}

// The player's own data folder comes after the current folder and before the
// build's or the install's: a folder whose sound file is malformed ends the
// game with a fault, so the status tells which folder was read.
TEST_F(Headless, ThePlayersDataFolderComesAfterTheCurrentOneAndBeforeTheInstalledOne) {
  VELTRIBO_NOT_ON_WINDOWS("XDG_DATA_HOME and an installed tree");
  fs::create_directories(Path("usr/bin"));
  fs::create_directories(Path("home"));
  fs::create_directories(Path("elsewhere"));
  fs::copy_file(VELTRIBO_BINARY_DIR "/veltribo", Path("usr/bin/veltribo"));
  auto lay = [&](const std::string& folder, bool good) {
    fs::create_directories(Path(folder));
    fs::copy(Path("data"), Path(folder),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (good)
      fs::copy_file(VELTRIBO_DATA_DIR "/Various.sfx", Path(folder + "/Various.sfx"),
                    fs::copy_options::overwrite_existing);
    else
      WriteText(folder + "/Various.sfx", "&hZZ\r\n&hZZ\r\n");
  };
  lay("usr/share/veltribo/data", false);
  lay("xdg/veltribo/data", true);
  lay("home/.local/share/veltribo/data", false);
  const std::string program = Path("usr/bin/veltribo").string();
  WriteText("k.keys", "1 down\n");
  const std::string flight =
      " --headless --frames 3 --seed 1 --keys '" + Path("k.keys").string() + "'";
  auto status = [&](const std::string& env, const std::string& args, const std::string& from) {
    return RunProgram("/usr/bin/env", env + " '" + program + "'" + flight + args, from).status;
  };
  const std::string home = "HOME='" + Path("home").string() + "' ";
  EXPECT_EQ(status(home + "XDG_DATA_HOME='" + Path("xdg").string() + "'", "", "elsewhere"), 0)
      << "the player's folder before the installed one";
  EXPECT_EQ(status("-u XDG_DATA_HOME " + home, "", "elsewhere"), 1)
      << "~/.local/share/veltribo/data by default";
  EXPECT_EQ(status(home + "XDG_DATA_HOME=xdg", "", "."), 1)
      << "a relative XDG_DATA_HOME is ignored";
  fs::remove_all(Path("home/.local"));
  EXPECT_EQ(status("-u XDG_DATA_HOME " + home, "", "elsewhere"), 1) << "then the installed folder";
  lay("elsewhere", true);
  EXPECT_EQ(status("-u XDG_DATA_HOME " + home, "", "elsewhere"), 0) << "the current folder first";
  lay("xdg/veltribo/data", false);
  EXPECT_EQ(status(home + "XDG_DATA_HOME='" + Path("xdg").string() + "'",
                   " --data '" + Path("elsewhere").string() + "'", "."),
            0)
      << "--data wins";
}

TEST_F(Headless, WithoutDataFilesTheGameStopsAtTheFirstImage) {
  VELTRIBO_NOT_ON_WINDOWS("it copies the Linux program");
  // A program with no data beside it or in an install around it.
  fs::create_directories(Path("bin"));
  fs::copy_file(VELTRIBO_BINARY_DIR "/veltribo", Path("bin/veltribo"));
  const std::string program = Path("bin/veltribo").string();
  const auto r = RunProgram(program, "--headless --frames 3");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\nFile not found in module VELTRIBO at address 1B07:0042\n");
  // One line says where the game looked, and what to do.
  EXPECT_EQ(r.err,
            "veltribo: earths.ani: No such file or directory (in the current folder)\n"
            "veltribo: no folder holds all five data files (looked in " +
                dir_.string() + ", " + Path("xdg/veltribo/data").string() + ", " +
                Path("bin/data").string() + ", " + (dir_ / "share/veltribo/data").string() +
                "); use --data DIR\n");
  // Each folder as every message shows a name: a control byte escaped.
  const auto odd = RunProgram("/usr/bin/env", "XDG_DATA_HOME=\"$(printf '/x\\033[2Jy')\" '" +
                                                  program + "' --headless --frames 3");
  EXPECT_EQ(odd.status, 1);
  EXPECT_NE(odd.err.find(", /x\\x1B[2Jy/veltribo/data, "), std::string::npos) << odd.err;
  const auto p = RunProgram(program, "--headless --frames 3 --data no/such/dir");
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.out, "\nPath not found in module VELTRIBO at address 1B07:0042\n");
  EXPECT_EQ(p.err.find("use --data"), std::string::npos) << "--data was given";
}

// One refused start. The arguments may hold shell quotes, and the expected text is a part of
// standard error, not the whole of it.
struct Refusal {
  const char* args;
  const char* script;  // written to k.keys when not null
  const char* expected;
};

TEST_F(Headless, MalformedCommandLinesAndScriptsAreRefusedBeforeStartUp) {
  // Every case has an end (--frames 5), so that one accepted by mistake fails
  // at once rather than flying until the time-out.
  const Refusal cases[] = {
      {"--frames 5 --frames", nullptr, "option --frames needs a value"},
      {"--frames -3 --frames 5", nullptr, "--frames needs a whole number, not '-3'"},
      {"--frames 5 --seed 1e300", nullptr,
       "--seed needs a number between -2^53 and 2^53, not '1e300'"},
      {"--frames 5 --seed -9223372036854775808", nullptr,
       "--seed needs a number between -2^53 and 2^53"},
      {"--frames 5 --seed '\x1b[2J'", nullptr,
       "--seed needs a number between -2^53 and 2^53, not '\\x1B[2J'"},
      {"--frames 5 --fps fast", nullptr, "--fps needs a whole number from 0 to 10000"},
      {"--frames 5 --bogus", nullptr, "unknown option '--bogus'"},
      {"--frames 5 --headless=yes", nullptr, "option --headless takes no value"},
      {"--frames 5 --keys missing.keys", nullptr, "cannot read key script missing.keys"},
      {"--frames 5 --keys k.keys", "1 up\n2 jump\n", "k.keys:2: unknown key 'jump'"},
      {"--frames 5 --keys k.keys", "\n\nup 1\n", "k.keys:3: pass number expected, not 'up'"},
      {"--frames 5 --keys k.keys", "0 up\n", "k.keys:1: passes are numbered from 1"},
      {"--frames 5 --keys k.keys", "5\n", "k.keys:1: expected 'seed N' or 'PASS KEY'"},
      {"--frames 5 --keys k.keys", "seed x\n", "k.keys:1: seed must be a number"},
      {"--frames 5 --keys k.keys", "seed 1e300\n",
       "k.keys:1: seed must be a number between -2^53 and 2^53"},
      {"--frames 5 --keys k.keys", "4 up down\n", "k.keys:1: one key per line"},
      {"--frames 5 --keys k.keys",
       "\xFF\xFE"
       "1\n",
       "k.keys: the file is UTF-16 text; save it as UTF-8"},
      {"--frames 5 --keys k.keys",
       "\xFE\xFF"
       "1\n",
       "k.keys: the file is UTF-16 text; save it as UTF-8"},
      {"--frames 5 --keys k.keys",
       "1 up\n\xEF\xBB\xBF"
       "2 up\n",
       "k.keys:2: pass number expected"},
      {"--frames 5 --trace no/such/dir/t.jsonl", nullptr, "cannot write no/such/dir/t.jsonl"},
  };
  for (const auto& c : cases) {
    if (c.script) WriteText("k.keys", c.script);
    const auto r = Run(std::string("--headless --data data ") + c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.args << " -> " << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
}

// Where a person reads standard error, a run with no end says it has none.
TEST_F(Headless, WithNoEndATerminalIsToldItRunsUntilInterrupted) {
  const std::string game = "'" VELTRIBO_BINARY_DIR "/veltribo' --headless --data data";
  const auto endless = RunProgram("script", "-qec \"timeout -s INT 1 " + game + "\" /dev/null");
  EXPECT_NE(
      endless.out.find("veltribo: no --frames and no Esc in a key script: the game runs until "
                       "it is interrupted (Ctrl+C)"),
      std::string::npos)
      << endless.out;
  WriteText("esc.keys", "3 esc\n");
  const auto ends = RunProgram("script", "-qec \"" + game + " --keys esc.keys\" /dev/null");
  EXPECT_EQ(ends.status, 0);
  EXPECT_EQ(ends.out.find("runs until"), std::string::npos) << ends.out;
}

TEST_F(Headless, HelpAndVersion) {
  const auto h = Run("--help");
  EXPECT_EQ(h.status, 0);
  EXPECT_EQ(Run("-h").out, h.out);
  for (const char* opt : {"--headless", "--frames", "--seed", "--keys", "--record", "--trace",
                          "--screenshot", "--data", "--fps"})
    EXPECT_NE(h.out.find(opt), std::string::npos) << opt;
  const auto v = Run("--version");
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out.rfind("veltribo ", 0), 0u);
}

// The window's libraries are loaded only with a window: a headless run, looked
// at while it flies, has mapped nothing of SDL (nor of X, sound or GL).
TEST_F(Headless, MapsNothingOfTheWindow) {
  VELTRIBO_NOT_ON_WINDOWS("the window is part of the program there");
  const std::string cmd = "cd '" + dir_.string() +
                          "' && exec '" VELTRIBO_BINARY_DIR
                          "/veltribo' --headless --data data --trace - </dev/null >t.jsonl 2>&1";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Past start-up once the trace, streamed, has its first passes.
  for (int i = 0; i < 500 && Lines("t.jsonl").size() < 3; ++i) ::usleep(10000);
  std::ifstream in("/proc/" + std::to_string(child) + "/maps");
  std::stringstream maps;
  maps << in.rdbuf();
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_GE(Lines("t.jsonl").size(), 3u) << "the run did not get going";
  ASSERT_NE(maps.str().find("veltribo"), std::string::npos);
  for (const char* lib : {"libSDL2", "libX11", "libasound", "libpulse", "libGL", "veltribo-window"})
    EXPECT_EQ(maps.str().find(lib), std::string::npos) << lib << " is mapped";
}

}  // namespace
}  // namespace veltribo::testing

namespace veltribo::testing {
namespace {

// Takes the header to be 44 bytes, with the rate at byte 24, and what follows to be 16-bit
// little-endian samples. The rate is read without a length check, so the file must have at least
// 28 bytes; an odd last byte is dropped.
std::vector<int> WavSamples(const std::string& bytes, int* rate) {
  auto le = [&](std::size_t at, int n) {
    std::uint32_t v = 0;
    // Goes from the highest byte down: 34 C2 00 00 gives 0xC234, which is 49716. The cast keeps a
    // byte above 0x7F from being sign-extended over the others.
    for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return v;
  };
  *rate = static_cast<int>(le(24, 4));
  std::vector<int> out;
  for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
    out.push_back(static_cast<std::int16_t>(le(at, 2)));
  return out;
}

// The recording is what the player hears: the chip's own rate, scaled by the
// volume, so 100 is four times as loud as 50 (the scale goes by the square).
TEST_F(Headless, TheWavHoldsWhatIsHeardAtTheSetVolume) {
  WriteText("k.keys", "seed 2\n1 down\n");
  // Uses the full data folder, since a shot needs the sound file that the fixture's data lacks.
  const std::string run = "--headless --keys k.keys --frames 40 --data '" VELTRIBO_DATA_DIR "' ";
  for (const char* v : {"0", "50", "100"})
    ASSERT_EQ(Run(run + "--volume " + v + " --wav v" + v + ".wav").status, 0) << v;
  ASSERT_EQ(Run(run + "--wav default.wav").status, 0);
  int rate = 0;
  const auto silent = WavSamples(ReadText("v0.wav"), &rate);
  const auto half = WavSamples(ReadText("v50.wav"), &rate);
  const auto full = WavSamples(ReadText("v100.wav"), &rate);
  EXPECT_EQ(rate, 49716);
  ASSERT_EQ(half.size(), full.size());
  EXPECT_EQ(std::count(silent.begin(), silent.end(), 0), static_cast<long>(silent.size()));
  int peak = 0, off = 0;
  for (std::size_t i = 0; i < full.size(); ++i) {
    peak = std::max(peak, std::abs(full[i]));
    // Rounding is off by at most 0.5 in each file, and the half-volume error counts four times: 4
    // * 0.5 + 0.5 = 2.5. A sample of 1000.4 gives 1000 and 4002, which differ by 2 from the exact
    // ratio.
    if (std::abs(full[i] - 4 * half[i]) > 3) ++off;  // each rounded once from the chip's sample
  }
  EXPECT_EQ(off, 0);
  EXPECT_GT(peak, 20000) << "the shot is heard";
  // A clipped sample would also break the ratio of four checked above.
  EXPECT_LT(peak, 32767) << "and not clipped";
  EXPECT_NE(ReadText("default.wav"), ReadText("v100.wav")) << "the default is below 100";
}

}  // namespace
}  // namespace veltribo::testing
