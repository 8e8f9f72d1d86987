// What the programs do to the files they are told to write, through the real
// binary: each case in a folder of its own, checking the old content byte for
// byte, that no temporary file is left, the message and the status.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "e2e_support.h"
#include "formats/data_files.h"

namespace veltribo::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kKeys = "1 up\n4 down\n30 down\n";  // shots: the FM log has lines

class Outputs : public BinaryTest {
 protected:
  void SetUp() override {
    BinaryTest::SetUp();
    // The shots read the sound file, which the test images come without.
    fs::copy_file(VELTRIBO_DATA_DIR "/Various.sfx", Path("data/Various.sfx"));
  }
  // The binary run in `folder` with standard output and error to files there.
  std::string Command(const fs::path& folder, const std::string& args,
                      const std::string& redirect = "</dev/null >out.txt 2>err.txt") const {
    return "cd '" + folder.string() + "' && exec '" + Program() + "' --headless --data '" +
           Path("data").string() + "' " + args + " " + redirect;
  }
  static int Status(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Names in a folder that are no output's: temporary files left behind.
  static std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string name = e.path().filename();
      if (name.rfind(".vt", 0) == 0 || name.find(".part") != std::string::npos ||
          name.find(".tmp") != std::string::npos)
        left.push_back(name);
    }
    return left;
  }
  // How many files a run has open in `folder` for writing its outputs: on
  // Linux they have no name, and show only among the process's own.
  static std::size_t OutputsBeingWritten(pid_t pid, const fs::path& folder) {
    if (ForWindows()) return Temporaries(folder).size();
    std::size_t open = 0;
    std::error_code gone;
    const std::string in = folder.string() + "/";
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", gone)) {
      const std::string to = fs::read_symlink(e.path(), gone).string();
      if (to.rfind(in, 0) == 0 && to.find("/#") != std::string::npos) ++open;
    }
    return open;
  }
  // Starts the binary in the background; its process id.
  pid_t Start(const fs::path& folder, const std::string& args, const std::string& before = "",
              const std::string& redirect = "</dev/null >out.txt 2>err.txt") const {
    const std::string cmd = before + Command(folder, args, redirect);
    const pid_t pid = ::fork();
    if (pid == 0) {
      // A run that does not stop (the very fault these tests look for) must
      // not outlive the test, nor fill the disk: it goes with the test
      // process, and no file of it grows past 256 MiB (its writes then fail).
#ifdef __linux__
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
      const rlimit bound{256 << 20, 256 << 20};
      ::setrlimit(RLIMIT_FSIZE, &bound);
      ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return pid;
  }
  static int Wait(pid_t pid) {
    int raw = 0;
    for (int i = 0; i < 1000; ++i) {
      if (::waitpid(pid, &raw, WNOHANG) == pid) return Status(raw);
      std::this_thread::sleep_for(10ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &raw, 0);
    return -2;
  }
};

TEST_F(Outputs, RefusedOrWrittenWholeNeverHalfAndNeverOverAnInput) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> prepare;
    std::string args;
    int status;
    std::string message;                                         // standard error, exactly
    std::vector<std::pair<std::string, std::string>> unchanged;  // file: its content after the run
    std::string input = "/dev/null";                             // standard input
  };
  const std::string name255(255, 'n');
  const std::string data = Path("data").string();
  const std::vector<Case> cases = {
      {"the same file for two outputs",
       [](const fs::path& d) { Write(d / "same", "old"); },
       "--frames 2 --trace same --record ./same",
       2,
       "veltribo: cannot write same: named for both --record and --trace\n",
       {{"same", "old"}}},
      {"a WAV and a trace through a link to one file",
       [](const fs::path& d) {
         Write(d / "same", "old");
         fs::create_symlink("same", d / "link");
       },
       "--frames 2 --wav same --trace link",
       2,
       "veltribo: cannot write same: named for both --trace and --wav\n",
       {{"same", "old"}}},
      {"an output that is a data file",
       [](const fs::path&) {},
       "--frames 2 --trace '" + data + "/earths.ani'",
       2,
       "veltribo: cannot write " + data +
           "/earths.ani: it is also an input (the data file earths.ani)\n",
       {}},
      {"an output that is the key script being played",
       [](const fs::path& d) { Write(d / "k.keys", kKeys); },
       "--frames 2 --keys k.keys --trace k.keys",
       2,
       "veltribo: cannot write k.keys: it is also an input (the key script)\n",
       {{"k.keys", kKeys}}},
      {"an output that is the settings file",
       [](const fs::path& d) { Write(d / "s.conf", "scale = 2\n"); },
       "--frames 2 --config s.conf --trace s.conf",
       2,
       "veltribo: cannot write s.conf: it is also an input (the settings file)\n",
       {{"s.conf", "scale = 2\n"}}},
      {"a refused start leaves every existing output as it was",
       [](const fs::path& d) {
         for (const char* f : {"t", "r", "o"}) Write(d / f, std::string("old ") + f);
       },
       "--frames 2 --trace t --record r --opl-log o --wav nodir/x.wav",
       2,
       "veltribo: cannot write nodir/x.wav: the folder nodir does not exist\n",
       {{"t", "old t"}, {"r", "old r"}, {"o", "old o"}}},
      {"a folder as an output",
       [](const fs::path& d) { fs::create_directory(d / "shots"); },
       "--frames 2 --screenshot shots",
       2,
       "veltribo: cannot write shots: it is a folder\n",
       {}},
      {"a GIF into a missing folder",
       [](const fs::path&) {},
       "--frames 2 --gif none/f.gif",
       2,
       "veltribo: cannot write none/f.gif: the folder none does not exist\n",
       {}},
      {"a name of 255 bytes", [](const fs::path&) {}, "--frames 2 --trace " + name255, 0, "", {}},
      {"a name of 256 bytes",
       [](const fs::path&) {},
       "--frames 2 --trace " + name255 + "n",
       2,
       "veltribo: cannot write " + name255 + "n: File name too long\n",
       {}},
      {"a name with a terminal's escape sequence in it",
       [](const fs::path&) {},
       "--frames 2 --trace 'no/\x1b[2J'",
       2,
       "veltribo: cannot write no/\\x1B[2J: the folder no does not exist\n",
       {}},
      {"a key script that is a folder",
       [](const fs::path& d) { fs::create_directory(d / "k"); },
       "--frames 2 --keys k",
       2,
       "veltribo: cannot read key script k: Is a directory\n",
       {}},
      {"a name with a C1 control (CSI) in it",
       [](const fs::path&) {},
       "--frames 2 --trace 'no/\xC2\x9B"
       "2J'",
       2,
       "veltribo: cannot write no/\\xC2\\x9B2J: the folder no does not exist\n",
       {}},
      {"standard input's file as an output",
       [](const fs::path& d) { Write(d / "k.keys", kKeys); },
       "--frames 2 --keys - --record k.keys",
       2,
       "veltribo: cannot write k.keys: it is also an input (the key script)\n",
       {{"k.keys", kKeys}},
       "k.keys"},
      {"standard input for both the settings and the key script",
       [](const fs::path&) {},
       "--frames 2 --config - --keys -",
       2,
       "veltribo: --config - and --keys - cannot both read standard input\n"
       "veltribo: try 'veltribo --help' for more information.\n",
       {}},
      {"/dev/null as the key script and the settings: nothing",
       [](const fs::path&) {},
       "--frames 2 --keys /dev/null --config /dev/null --trace /dev/null",
       0,
       "",
       {}},
  };
  // Windows' names hold no control characters, and Wine gives a redirected
  // standard input no volume, so its file is not told from a named one.
  const std::set<std::string> notOnWindows = {"a name with a terminal's escape sequence in it",
                                              "standard input's file as an output"};
  int n = 0;
  for (const Case& c : cases) {
    if (ForWindows() && notOnWindows.count(c.what)) {
      std::printf("not on Windows: %s\n", c.what);
      continue;
    }
    SCOPED_TRACE(c.what);
    ScratchFolder folder("veltribo-out-" + std::to_string(n++));
    c.prepare(folder);
    EXPECT_EQ(Status(std::system(
                  Command(folder, c.args, "<'" + c.input + "' >out.txt 2>err.txt").c_str())),
              c.status);
    EXPECT_EQ(Read(folder / "err.txt"), c.message);
    EXPECT_EQ(Read(folder / "out.txt"), "");
    for (const auto& [file, content] : c.unchanged) EXPECT_EQ(Read(folder / file), content) << file;
    EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
    if (c.status == 0 && c.args.find(name255) != std::string::npos) {
      EXPECT_EQ(Read(folder / name255).substr(0, 9), "{\"pass\":0");
    }
  }
}

// Every input named as every output, in every form of either name: each is
// the one file, refused before the run and left as it was.
TEST_F(Outputs, EveryInputIsRefusedAsEveryOutputUnderAnyName) {
  const fs::path home = Path("");
  WriteText("k.keys", kKeys);
  WriteText("s.conf", "scale = 2\n");
  const bool links = !ForWindows();
  if (links) {
    fs::create_directory(Path("links"));
    fs::create_directory(Path("chain"));
    fs::create_directory_symlink("data", Path("dlink"));
    fs::create_directory_symlink(".", Path("here"));
  }
  struct Input {
    std::string file;  // from the scratch folder
    std::string what;
  };
  std::vector<Input> inputs = {{"k.keys", "the key script"}, {"s.conf", "the settings file"}};
  for (const char* name : kDataFiles)
    inputs.push_back({std::string("data/") + name, std::string("the data file ") + name});
  // The three inputs' names as given: the data folder, the key script, the settings.
  std::vector<std::array<std::string, 3>> given = {
      {"data", "k.keys", "s.conf"},
      {ProgramsName(home / "data") + "/.", ProgramsName(home / "k.keys"),
       ProgramsName(home / "s.conf")},
      {"./data/", "./k.keys", "./s.conf"},
  };
  if (links) {
    // Through links to the folder, and to each file.
    given.push_back({"dlink", "here/k.keys", "here/s.conf"});
    fs::create_directory(Path("linked"));
    for (const char* name : kDataFiles)
      fs::create_symlink(std::string("../data/") + name, Path("linked") / name);
    fs::create_symlink("k.keys", Path("k-link"));
    fs::create_symlink("s.conf", Path("s-link"));
    given.push_back({"linked", "k-link", "s-link"});
  }
  // An output's name for the file at `file`.
  std::vector<std::function<std::string(const std::string&)>> forms = {
      [](const std::string& file) { return file; },
      [](const std::string& file) { return "./" + file; },
      [&](const std::string& file) { return ProgramsName(home / file); },
      [](const std::string& file) { return "data/../" + file; },
  };
  if (links) {
    forms.push_back([&](const std::string& file) {  // a link to it
      const std::string link = "links/" + fs::path(file).filename().string();
      if (!fs::is_symlink(Path(link))) fs::create_symlink(home / file, Path(link));
      return link;
    });
    forms.push_back([&](const std::string& file) {  // a link to that link
      const std::string link = "chain/" + fs::path(file).filename().string();
      if (!fs::is_symlink(Path(link)))
        fs::create_symlink("../links/" + fs::path(file).filename().string(), Path(link));
      return link;
    });
    forms.push_back([](const std::string& file) {  // through a link to its folder
      return file.rfind("data/", 0) == 0 ? "dlink/" + file.substr(5) : "here/" + file;
    });
  }
  const char* outputs[] = {"--trace", "--record", "--opl-log", "--wav", "--gif", "--screenshot"};
  std::map<std::string, std::string> before;
  for (const Input& in : inputs) before[in.file] = ReadText(in.file);
  int n = 0;
  for (const Input& in : inputs)
    for (std::size_t f = 0; f < forms.size(); ++f)
      for (const char* output : outputs) {
        const std::string name = forms[f](in.file);
        const auto& [data, keys, settings] = given[n++ % given.size()];
        SCOPED_TRACE(std::string(output) + " " + name + ", the inputs " + data + " " + keys + " " +
                     settings);
        const std::string cmd = "cd '" + home.string() + "' && exec '" + Program() +
                                "' --headless --frames 2 --data '" + data + "' --keys '" + keys +
                                "' --config '" + settings + "' " + output + " '" + name +
                                "' </dev/null >out.txt 2>err.txt";
        int status = Status(std::system(cmd.c_str()));
        // Wine, its server ending under a run, gives status 1 and no word,
        // which the game never does: that run is Wine's, and is run again.
        if (ForWindows() && status == 1 && ReadText("err.txt").empty())
          status = Status(std::system(cmd.c_str()));
        EXPECT_EQ(status, 2);
        EXPECT_EQ(ReadText("err.txt"),
                  "veltribo: cannot write " + name + ": it is also an input (" + in.what + ")\n");
        EXPECT_EQ(ReadText(in.file), before[in.file]);
      }
  EXPECT_EQ(Temporaries(home), std::vector<std::string>{});
  EXPECT_EQ(Temporaries(Path("data")), std::vector<std::string>{});
}

// Windows: names it takes for one file (case, dots and blanks at the end) are
// one output, checked before the run; "\\?\" names and names past 260
// characters are written.
TEST_F(Outputs, WindowsNamesForOneFileAreOneOutputAndLongNamesAreWritten) {
  if (!ForWindows()) GTEST_SKIP() << "only Windows takes these names for one file";
  struct Case {
    const char* what;
    std::string args;
    int status;
    std::string message;
  };
  ScratchFolder folder("veltribo-out-windows");
  const std::string whole = "\\\\?\\" + ProgramsName(folder.path());  // \\?\Z:\...
  const std::string deep(200, 'd');
  fs::create_directory(folder / deep);
  const std::string longName =
      ProgramsName(folder / deep) + "\\" + std::string(100, 'n') + ".jsonl";
  const std::vector<Case> cases = {
      {"two cases of one name", "--trace flight.jsonl --wav FLIGHT.JSONL", 2,
       "veltribo: cannot write FLIGHT.JSONL: named for both --trace and --wav\n"},
      {"a dot at the end", "--record take.keys --trace take.keys.", 2,
       "veltribo: cannot write take.keys.: named for both --record and --trace\n"},
      {"a blank at the end", "--wav m.wav --trace 'm.wav '", 2,
       "veltribo: cannot write m.wav: named for both --trace and --wav\n"},
      {"the key script in capitals with a dot", "--keys k.keys --record K.KEYS.", 2,
       "veltribo: cannot write K.KEYS.: it is also an input (the key script)\n"},
      {"an old file in two cases", "--trace old.jsonl --opl-log OLD.JSONL", 2,
       "veltribo: cannot write OLD.JSONL: named for both --trace and --opl-log\n"},
      {"a \\\\?\\ name", "--trace '" + whole + "\\t.jsonl' --screenshot '" + whole + "\\s.png'", 0,
       ""},
      {"a name past 260 characters", "--trace '" + longName + "'", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename() != deep) left.push_back(e.path());
    for (const auto& p : left) fs::remove_all(p);
    Write(folder / "k.keys", kKeys);
    Write(folder / "old.jsonl", "old");
    EXPECT_EQ(Status(std::system(Command(folder, "--frames 2 " + c.args).c_str())), c.status);
    EXPECT_EQ(Read(folder / "err.txt"), c.message);
    EXPECT_EQ(Read(folder / "k.keys"), kKeys);
    EXPECT_EQ(Read(folder / "old.jsonl"), "old");
    EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
    EXPECT_EQ(Temporaries(folder / deep), std::vector<std::string>{});
    if (c.status == 0) {
      const fs::path written = c.args.find(deep) != std::string::npos
                                   ? folder / deep / (std::string(100, 'n') + ".jsonl")
                                   : folder / "t.jsonl";
      EXPECT_EQ(Read(written).substr(0, 9), "{\"pass\":0");
    }
    if (c.status != 0) {
      std::vector<std::string> names;
      for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names,
                (std::vector<std::string>{deep, "err.txt", "k.keys", "old.jsonl", "out.txt"}))
          << "nothing written";
    }
  }
}

TEST_F(Outputs, PipesAndStandardOutputAreStreamedAndStayWhatTheyAre) {
  VELTRIBO_NOT_ON_WINDOWS("FIFOs");
  ScratchFolder folder("veltribo-out-pipes");
  Write(folder / "k.keys", kKeys);
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  fs::create_symlink("fifo", folder / "to-fifo");
  Write(folder / "real", "old");
  fs::create_symlink("real", folder / "to-real");
  for (const char* trace : {"fifo", "to-fifo", "-", "to-real"}) {
    SCOPED_TRACE(trace);
    std::string piped;
    std::thread reader;
    if (fs::is_fifo(folder / trace)) reader = std::thread([&] { piped = Read(folder / trace); });
    const int status = Status(std::system(
        Command(folder, std::string("--frames 40 --keys k.keys --trace ") + trace).c_str()));
    if (reader.joinable()) reader.join();
    EXPECT_EQ(status, 0) << Read(folder / "err.txt");
    const std::string got = std::string(trace) == "-" ? Read(folder / "out.txt")
                            : piped.empty()           ? Read(folder / "real")
                                                      : piped;
    EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 41) << "start-up and 40 passes";
  }
  EXPECT_TRUE(fs::is_fifo(folder / "fifo"));
  EXPECT_TRUE(fs::is_symlink(folder / "to-fifo"));
  EXPECT_TRUE(fs::is_symlink(folder / "to-real"));
  // A WAV on a pipe cannot have its sizes filled in afterwards: they say "unknown".
  ASSERT_EQ(
      Status(std::system(
          Command(folder, "--frames 10 --wav -", "</dev/null 2>err.txt | cat >out.txt").c_str())),
      0);
  const std::string wav = Read(folder / "out.txt");
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 8), std::string("RIFF\xFF\xFF\xFF\xFF", 8));
  // Into a file, standard output can go back: the sizes are filled in, where
  // the WAV starts in it.
  ASSERT_EQ(Status(std::system(
                Command(folder, "--frames 10 --wav -", "</dev/null >w.wav 2>err.txt").c_str())),
            0);
  const std::string filed = Read(folder / "w.wav");
  ASSERT_EQ(filed.size(), wav.size());
  EXPECT_EQ(filed.substr(0, 4), "RIFF");
  EXPECT_EQ(filed.substr(4, 4), std::string({static_cast<char>((wav.size() - 8) & 0xFF),
                                             static_cast<char>(((wav.size() - 8) >> 8) & 0xFF),
                                             static_cast<char>((wav.size() - 8) >> 16), 0}));
  EXPECT_EQ(filed.substr(44), wav.substr(44));
  // A pipe has each pass's lines as the pass ends, while the run goes on.
  ASSERT_EQ(::mkfifo((folder / "live").c_str(), 0600), 0);
  const int reader = ::open((folder / "live").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const pid_t pid = Start(folder, "--keys k.keys --record live");  // no end but a signal
  std::string live;
  char buffer[256];
  for (int i = 0; i < 500 && live.find("30 down\n") == std::string::npos; ++i) {
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    if (n > 0)
      live.append(buffer, static_cast<std::size_t>(n));
    else
      std::this_thread::sleep_for(10ms);
  }
  EXPECT_NE(live.find("1 up\n4 down\n30 down\n"), std::string::npos) << live;
  ::kill(pid, SIGTERM);
  EXPECT_EQ(Wait(pid), 128 + SIGTERM);
  ::close(reader);
  EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
}

// Names are UTF-8 inside; on Windows each is widened at the system's call.
TEST_F(Outputs, NamesOutsideAsciiAreWrittenAndReadUnderThoseNames) {
  ScratchFolder folder("veltribo-out-names");
  const std::string keys = "fl\xC3\xBCg \xE9\xA3\x9B\xE8\xA1\x8C.keys";  // "flüg 飛行.keys"
  const std::string trace = "\xC3\xA9t\xC3\xA9 \xF0\x9F\x9A\x80.jsonl";  // "été 🚀.jsonl"
  Write(folder.path() / fs::path(std::u8string(keys.begin(), keys.end())), kKeys);
  ASSERT_EQ(
      Status(std::system(
          Command(folder, "--frames 5 --keys '" + keys + "' --trace '" + trace + "'").c_str())),
      0)
      << Read(folder / "err.txt");
  EXPECT_EQ(Read(folder / "err.txt"), "");
  EXPECT_EQ(Read(folder.path() / fs::path(std::u8string(trace.begin(), trace.end()))).substr(0, 9),
            "{\"pass\":0");
  // A missing one is named as given in the message.
  EXPECT_EQ(Status(std::system(Command(folder, "--frames 5 --keys 'n\xC3\xA9'").c_str())), 2);
  EXPECT_EQ(Read(folder / "err.txt").rfind("veltribo: cannot read key script n\xC3\xA9: ", 0), 0u)
      << Read(folder / "err.txt");
}

TEST_F(Outputs, AReaderThatGoesEndsTheRunWithTheReason) {
  ScratchFolder folder("veltribo-out-gone");
  // No --frames: only the reader's going can end it (or, should it not, the timeout).
  std::string run = Command(folder, "--trace -", "</dev/null 2>err.txt");
  run.replace(run.find("exec "), 5, "timeout 20 ");
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(
      Status(std::system(("(" + run + "; echo $? >status.txt) | head -c 100 >/dev/null").c_str())),
      0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_EQ(Read(folder / "status.txt"), "1\n");
  EXPECT_EQ(Read(folder / "err.txt"), Worded("veltribo: cannot write -: Broken pipe\n"));
}

TEST_F(Outputs, ClosedStandardDescriptorsTakeNoOutput) {
  ScratchFolder folder("veltribo-out-closed");
  Write(folder / "t", "old");
  // With 0, 1 and 2 closed the first files opened would take their numbers.
  const int status = Status(
      std::system(Command(folder, "--frames 3 --trace t --record r", "<&- >&- 2>&-").c_str()));
  // A new file takes the lowest free descriptor. If an output got number 1 or 2, whatever the
  // program prints would land inside it, hence the exact line count and the check of the record's
  // first bytes.
  EXPECT_EQ(status, 0);
  const std::string trace = Read(folder / "t");
  EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 4) << "start-up and three passes";
  EXPECT_EQ(Read(folder / "r").rfind("# veltribo key recording\nseed ", 0), 0u);
  // A refusal with standard error closed goes nowhere, and into no output.
  EXPECT_EQ(
      Status(std::system(Command(folder, "--frames 3 --trace t --keys none", "2>&-").c_str())), 2);
  // The trace of the run before is still there, as the refused run must not touch it.
  EXPECT_EQ(Read(folder / "t").substr(0, 9), "{\"pass\":0");
}

// Each standard descriptor closed, alone or with the others: while the run
// goes on, each is /dev/null, so that nothing written to it (a library's
// complaint on standard error) lands in an output that took its number.
TEST_F(Outputs, AClosedStandardDescriptorIsDevNullWhileTheRunGoesOn) {
  VELTRIBO_NOT_ON_WINDOWS("the open descriptors of a process, in /proc");
  const struct {
    const char* redirect;
    std::vector<int> closed;
  } cases[] = {
      {"<&- >out.txt 2>err.txt", {0}},   {"</dev/null >&- 2>err.txt", {1}},
      {"</dev/null >out.txt 2>&-", {2}}, {"</dev/null >&- 2>&-", {1, 2}},
      {"<&- >&- 2>&-", {0, 1, 2}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.redirect);
    ScratchFolder folder("veltribo-out-closed-" + std::to_string(n++));
    Write(folder / "k.keys", kKeys);
    // No --frames: the run goes on until it is told to end.
    const pid_t pid =
        Start(folder, "--keys k.keys --trace t --record r --opl-log o --wav w", "", c.redirect);
    for (int i = 0; i < 500 && OutputsBeingWritten(pid, folder) < 4; ++i)
      std::this_thread::sleep_for(10ms);
    ASSERT_EQ(OutputsBeingWritten(pid, folder), 4u);
    // Opened is not yet flown: a stop before the first pass leaves the trace
    // empty, rightly. Wait until the outputs hold more than their headers.
    const auto flown = [&] {
      std::error_code gone;
      std::uintmax_t bytes = 0;
      const std::string in = folder.path().string() + "/";
      for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", gone)) {
        const std::string to = fs::read_symlink(e.path(), gone).string();
        if (to.rfind(in, 0) != 0 || to.find("/#") == std::string::npos) continue;
        const auto size = fs::file_size(e.path(), gone);
        if (!gone) bytes += size;
      }
      return bytes > 64 * 1024;
    };
    for (int i = 0; i < 500 && !flown(); ++i) std::this_thread::sleep_for(10ms);
    for (const int fd : c.closed) {
      std::error_code gone;
      EXPECT_EQ(
          fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), gone),
          "/dev/null")
          << fd;
    }
    ::kill(pid, SIGTERM);
    EXPECT_EQ(Wait(pid), 128 + SIGTERM);
    const std::string trace = Read(folder / "t");
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.rfind("{\"pass\":0", 0), 0u);
    EXPECT_EQ(Read(folder / "r").rfind("# veltribo key recording\nseed ", 0), 0u);
    EXPECT_EQ(Read(folder / "w").substr(0, 4), "RIFF");
  }
}

TEST_F(Outputs, ADiskThatFillsKeepsTheOldFileAndSaysWhy) {
  VELTRIBO_NOT_ON_WINDOWS("a private mount namespace");
  ScratchFolder folder("veltribo-out-full");
  const fs::path disk = folder / "disk";
  fs::create_directory(disk);
  // A small disk of its own in a private mount namespace, gone when the run is.
  std::string run = Command(folder, "--frames 200 --trace '" + disk.string() + "/t'");
  run.replace(run.find("exec "), 5, "");
  Write(folder / "full.sh", "mount -t tmpfs -o size=64k tmpfs '" + disk.string() +
                                "' || exit 77\n" + "printf old > '" + disk.string() + "/t'\n" +
                                run +
                                "\necho $? > status.txt\n"
                                "cat '" +
                                disk.string() +
                                "/t' > kept.txt\n"
                                "ls -A '" +
                                disk.string() + "' > names.txt\n");
  const int raw =
      std::system(("unshare -m sh '" + (folder / "full.sh").string() + "' 2>/dev/null").c_str());
  if (Status(raw) != 0 || !fs::exists(folder / "status.txt"))
    GTEST_SKIP() << "no private mount namespace here (unshare -m needs CAP_SYS_ADMIN): the "
                    "full-disk case is not run";
  EXPECT_EQ(Read(folder / "status.txt"), "1\n");
  EXPECT_EQ(Read(folder / "err.txt"),
            "veltribo: cannot write " + disk.string() + "/t: No space left on device\n");
  EXPECT_EQ(Read(folder / "kept.txt"), "old");
  EXPECT_EQ(Read(folder / "names.txt"), "t\n");
}

TEST_F(Outputs, AWriteThatFailsSaysWhyExits1AndKeepsTheOldFile) {
  VELTRIBO_NOT_ON_WINDOWS("file size limits and FIFOs");
  ScratchFolder folder("veltribo-out-limit");
  Write(folder / "t", "old");
  // Files may grow to 512 bytes: the messages fit, the help and a trace do not.
  const std::string limit = "trap '' XFSZ; ulimit -f 1; ";
  auto run = [&](const std::string& args) {
    return Status(std::system((limit + Command(folder, args)).c_str()));
  };
  EXPECT_EQ(run("--help"), 1);
  EXPECT_EQ(Read(folder / "err.txt"), "veltribo: cannot write the help: File too large\n");
  EXPECT_EQ(run("--frames 5 --trace t"), 1);
  EXPECT_EQ(Read(folder / "err.txt"), "veltribo: cannot write t: File too large\n");
  EXPECT_EQ(Read(folder / "t"), "old");
  EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
  // Where the limit would end the program (SIGXFSZ not ignored), it is a
  // write error all the same: no temporary file stays, and the run ends at
  // the pass where it came.
  // No --frames, but an end all the same (timeout), should it not end itself.
  std::string unbounded = Command(folder, "--trace t");
  unbounded.replace(unbounded.find("exec "), 5, "exec timeout 20 ");
  EXPECT_EQ(Status(std::system(("ulimit -f 1; " + unbounded).c_str())), 1);
  EXPECT_EQ(Read(folder / "err.txt"), "veltribo: cannot write t: File too large\n");
  EXPECT_EQ(Read(folder / "t"), "old");
  EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
  // A pipe whose reader has gone fails as a write, and kills nothing.
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  const pid_t pid = Start(folder, "--frames 2000 --trace fifo");
  std::ifstream(folder / "fifo").get();  // one byte, then the reader goes
  EXPECT_EQ(Wait(pid), 1);
  EXPECT_EQ(Read(folder / "err.txt"), "veltribo: cannot write fifo: Broken pipe\n");
  // Standard output on a full device says so, written through a buffer or
  // straight (stdbuf -o0), where the write fails rather than the flush.
  // (stdbuf preloads its library, which a sanitizer's runtime would refuse.)
  for (const char* unbuffered : {"", "env ASAN_OPTIONS=verify_asan_link_order=0 stdbuf -o0 "}) {
    const struct {
      const char* args;
      const char* what;
    } printed[] = {{"--help", "the help"},
                   {"--version", "the version"},
                   {"--config s.conf --write-config", "the settings file's name"}};
    for (const auto& p : printed) {
      SCOPED_TRACE(std::string(unbuffered) + p.args);
      std::string cmd = Command(folder, p.args, "</dev/null >/dev/full 2>err.txt");
      cmd.replace(cmd.find("exec "), 5, std::string("exec ") + unbuffered);
      EXPECT_EQ(Status(std::system(cmd.c_str())), 1);
      EXPECT_EQ(Read(folder / "err.txt"),
                std::string("veltribo: cannot write ") + p.what + ": No space left on device\n");
    }
  }
  // A device that takes nothing fails at the first line, before any pass.
  EXPECT_EQ(Status(std::system(Command(folder, "--frames 5 --trace /dev/full").c_str())), 1);
  EXPECT_EQ(Read(folder / "err.txt"),
            "veltribo: cannot write /dev/full: No space left on device\n");
}

// Every signal whose default ends a process, found by letting each end a
// child of its own, but for the faults of the program itself and PIPE and
// XFSZ (write errors): the set the program must stop on as on Esc.
std::vector<int> SignalsThatEndTheProgram() {
  std::vector<int> found;
  for (int sig = 1; sig <= SIGRTMAX; ++sig) {
    if (sig == SIGKILL || sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL ||
        sig == SIGABRT || sig == SIGTRAP || sig == SIGSYS || sig == SIGPIPE || sig == SIGXFSZ)
      continue;
    const pid_t child = ::fork();
    if (child == 0) {
      const rlimit noCore{0, 0};  // QUIT and XCPU would dump one
      ::setrlimit(RLIMIT_CORE, &noCore);
      struct sigaction byDefault {};
      byDefault.sa_handler = SIG_DFL;
      if (::sigaction(sig, &byDefault, nullptr) != 0) ::_exit(0);  // the C library's own
      sigset_t set;
      sigemptyset(&set);
      sigaddset(&set, sig);
      ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
      ::raise(sig);
      ::_exit(0);
    }
    int raw = 0;
    ::waitpid(child, &raw, WUNTRACED);
    if (WIFSTOPPED(raw)) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &raw, 0);
    } else if (WIFSIGNALED(raw) && WTERMSIG(raw) == sig) {
      found.push_back(sig);
    }
  }
  return found;
}

TEST_F(Outputs, EverySignalThatWouldEndTheProgramEndsTheRunAsEscWithEveryOutputComplete) {
  VELTRIBO_NOT_ON_WINDOWS("POSIX signals");
  const std::vector<int> signals = SignalsThatEndTheProgram();
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGRTMIN, SIGRTMAX})
    ASSERT_NE(std::find(signals.begin(), signals.end(), sig), signals.end()) << strsignal(sig);
#ifdef SIGSTKFLT
  ASSERT_NE(std::find(signals.begin(), signals.end(), SIGSTKFLT), signals.end());
#endif
  // A few at a time: each runs unpaced until its signal comes.
  for (std::size_t from = 0; from < signals.size(); from += 8) {
    const std::vector<int> batch(
        signals.begin() + static_cast<std::ptrdiff_t>(from),
        signals.begin() + static_cast<std::ptrdiff_t>(std::min(from + 8, signals.size())));
    std::vector<std::unique_ptr<ScratchFolder>> folders;
    std::vector<pid_t> pids;
    for (int sig : batch) {
      folders.push_back(
          std::make_unique<ScratchFolder>("veltribo-out-signal-" + std::to_string(sig)));
      Write(*folders.back() / "k.keys", kKeys);
      // No --frames: the run goes on until it is told to end.
      pids.push_back(Start(*folders.back(),
                           "--keys k.keys --trace t --record r --opl-log o --wav w --screenshot "
                           "s.png"));
    }
    // Each has its handlers once its outputs are open, and has flown a while.
    for (std::size_t f = 0; f < folders.size(); ++f)
      for (int i = 0; i < 500 && OutputsBeingWritten(pids[f], *folders[f]) < 4; ++i)
        std::this_thread::sleep_for(10ms);
    // A quarter of a second unpaced is hundreds of passes even on a loaded
    // machine, past the first shot at pass 4.
    std::this_thread::sleep_for(250ms);
    for (std::size_t i = 0; i < batch.size(); ++i) ::kill(pids[i], batch[i]);
    for (std::size_t i = 0; i < batch.size(); ++i) {
      const int sig = batch[i];
      const fs::path& folder = *folders[i];
      SCOPED_TRACE(std::string(strsignal(sig)) + " (" + std::to_string(sig) + ")");
      EXPECT_EQ(Wait(pids[i]), 128 + sig);
      EXPECT_EQ(Read(folder / "err.txt"), "");
      const std::string trace = Read(folder / "t");
      ASSERT_FALSE(trace.empty());
      EXPECT_EQ(trace.back(), '\n') << "the last line is whole";
      const auto passes = std::count(trace.begin(), trace.end(), '\n') - 1;
      EXPECT_GT(passes, 4);
      EXPECT_NE(Read(folder / "o"), "") << "the shots' register writes";
      EXPECT_TRUE(fs::exists(folder / "s.png"));
      EXPECT_EQ(Read(folder / "w").substr(0, 4), "RIFF");
      EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
      // The record says where the flight ended, and plays it again to there.
      const std::string record = Read(folder / "r");
      EXPECT_EQ(record.substr(record.rfind('\n', record.size() - 2) + 1),
                std::to_string(passes + 1) + " esc\n");
      ASSERT_EQ(Status(std::system(Command(folder, "--keys r --trace again").c_str())), 0);
      EXPECT_EQ(Read(folder / "again"), trace);
    }
  }
}

// The outputs' folder renamed, moved or removed during the run: the files
// land where the folder is then, or the run fails with the reason; no
// temporary file stays anywhere. (Windows refuses to move a folder held open.)
TEST_F(Outputs, AFolderMovedDuringTheRunTakesItsOutputsWhereItIsNow) {
  VELTRIBO_NOT_ON_WINDOWS("a folder moved from Linux under Wine's feet");
  const struct {
    const char* what;
    const char* move;  // in the scratch folder, while the run goes on
    const char* now;   // where the outputs are then ("": nowhere)
    int status;
    std::string err;
  } cases[] = {
      {"renamed", "mv d e", "e", 128 + SIGTERM, ""},
      {"moved into another folder", "mkdir -p far/away && mv d far/away/d", "far/away/d",
       128 + SIGTERM, ""},
      {"removed", "rm -rf d", "", 1,
       "veltribo: cannot write d/r: No such file or directory\n"
       "veltribo: cannot write d/t: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder("veltribo-out-moved");
    fs::create_directory(folder / "d");
    Write(folder / "k.keys", kKeys);
    Write(folder / "d/t", "old");
    const pid_t pid = Start(folder, "--keys k.keys --trace d/t --record d/r");
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(std::system(("cd '" + folder.path().string() + "' && " + c.move).c_str()), 0);
    std::this_thread::sleep_for(200ms);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(Wait(pid), c.status);
    EXPECT_EQ(Read(folder / "err.txt"), c.err);
    EXPECT_FALSE(fs::exists(folder / "d")) << "nothing made where the folder was";
    if (*c.now) {
      EXPECT_EQ(Read(folder / c.now / "t").substr(0, 9), "{\"pass\":0");
      EXPECT_EQ(Read(folder / c.now / "r").rfind("# veltribo key recording\n", 0), 0u);
      EXPECT_EQ(Temporaries(folder / c.now), std::vector<std::string>{});
    }
    EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
  }
}

// Killed outright, with no handler to run (as by a crash or a power cut):
// every old file stays as it was and no temporary file stays. On Linux they
// never had a name; where they must have one (Windows), the next run in the
// folder removes those of processes that have ended, never a running one's.
TEST_F(Outputs, AHardKillLeavesTheOldFilesAndNoTemporaryOnes) {
  ScratchFolder folder("veltribo-out-kill");
  Write(folder / "k.keys", kKeys);
  const std::vector<std::string> outputs = {"t", "r", "o", "w", "g", "s.png"};
  for (const std::string& f : outputs) Write(folder / f, "old " + f);
  const auto unchanged = [&] {
    for (const std::string& f : outputs) EXPECT_EQ(Read(folder / f), "old " + f) << f;
  };
  const pid_t pid =
      Start(folder,
            "--keys k.keys --trace t --record r --opl-log o --wav w --gif g --screenshot "
            "s.png");
  for (int i = 0; i < 1000 && OutputsBeingWritten(pid, folder) < 5; ++i)
    std::this_thread::sleep_for(10ms);
  std::this_thread::sleep_for(300ms);
  EXPECT_GE(OutputsBeingWritten(pid, folder), 5u);
  const std::vector<std::string> running = Temporaries(folder);
  if (!ForWindows()) {
    EXPECT_EQ(running, std::vector<std::string>{}) << "no temporary file has a name";
  }
  // Another run in the folder leaves the running one's alone.
  EXPECT_EQ(Status(std::system(Command(folder, "--frames 2 --trace other").c_str())), 0);
  EXPECT_EQ(Temporaries(folder), running);
  ::kill(pid, SIGKILL);
  EXPECT_EQ(Wait(pid), -1) << "killed";
  unchanged();
  if (!ForWindows()) EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
  std::this_thread::sleep_for(200ms);  // Wine's server learns that it has ended
  EXPECT_EQ(Status(std::system(Command(folder, "--frames 2 --trace other").c_str())), 0);
  EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
  unchanged();
}

TEST_F(Outputs, ASecondSignalEndsAtOnceLeavingOldFilesAndNoTemporaryOnes) {
  VELTRIBO_NOT_ON_WINDOWS("POSIX signals");
  ScratchFolder folder("veltribo-out-second");
  ASSERT_EQ(::mkfifo((folder / "stuck").c_str(), 0600), 0);
  for (const char* f : {"r", "w"}) Write(folder / f, "old");
  // A reader that never reads: the run blocks writing its trace, mid-run.
  const int reader = ::open((folder / "stuck").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const pid_t pid = Start(folder, "--trace stuck --record r --wav w");
  std::this_thread::sleep_for(500ms);
  ::kill(pid, SIGTERM);
  std::this_thread::sleep_for(200ms);
  ::kill(pid, SIGTERM);
  EXPECT_EQ(Wait(pid), 128 + SIGTERM);
  ::close(reader);
  EXPECT_EQ(Read(folder / "r"), "old");
  EXPECT_EQ(Read(folder / "w"), "old");
  EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
}

TEST_F(Outputs, ASignalIgnoredAtTheStartStaysIgnored) {
  VELTRIBO_NOT_ON_WINDOWS("POSIX signals");
  ScratchFolder folder("veltribo-out-nohup");
  // As nohup leaves it; SIGINT in a background job is the same case.
  const pid_t pid = Start(folder, "--trace t", "trap '' HUP; ");
  std::this_thread::sleep_for(300ms);
  ::kill(pid, SIGHUP);
  std::this_thread::sleep_for(300ms);
  int raw = 0;
  EXPECT_EQ(::waitpid(pid, &raw, WNOHANG), 0) << "SIGHUP ended it";
  ::kill(pid, SIGTERM);
  EXPECT_EQ(Wait(pid), 128 + SIGTERM);
}

// Whatever the program waits for before its first pass, a signal ends the
// wait and the run at once: nothing is written, and no reason is shown.
TEST_F(Outputs, ASignalEndsEveryWaitAtOnce) {
  VELTRIBO_NOT_ON_WINDOWS("POSIX signals");
  struct Case {
    const char* what;
    std::string args;
    std::string redirect = "</dev/null >out.txt 2>err.txt";
    bool writer = false;  // the pipe k has a writer that stays silent
  };
  const Case cases[] = {
      {"a key script's pipe that nothing opens", "--keys k --trace t"},
      {"a key script's pipe whose writer stays silent", "--keys k --trace t", {}, true},
      {"standard input whose writer stays silent", "--keys - --trace t", "<k >out.txt 2>err.txt",
       true},
      {"an output pipe that nothing reads", "--frames 5 --trace k --record t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder("veltribo-out-await");
    ASSERT_EQ(::mkfifo((folder / "k").c_str(), 0600), 0);
    Write(folder / "t", "old");
    // Opened both ways, the pipe has a writer that never writes.
    const int writer = c.writer ? ::open((folder / "k").c_str(), O_RDWR) : -1;
    const pid_t pid = Start(folder, c.args, "", c.redirect);
    std::this_thread::sleep_for(300ms);
    const auto sent = std::chrono::steady_clock::now();
    ::kill(pid, SIGTERM);
    EXPECT_EQ(Wait(pid), 128 + SIGTERM);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 2s) << "not the pipe's own time-out";
    if (writer >= 0) ::close(writer);
    EXPECT_EQ(Read(folder / "err.txt"), "");
    EXPECT_EQ(Read(folder / "t"), "old");
    EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
  }
}

// Found before the first pass, not when the run would replace them: a file
// its owner made read-only, and another's file in a sticky folder (as the
// usual temporary folder is). Root may replace both, and so may the sticky
// folder's owner the other's. (Acting as two users needs root: without it
// the test skips.)
TEST_F(Outputs, AnOutputThatCannotBeReplacedIsRefusedFirst) {
  VELTRIBO_NOT_ON_WINDOWS("owners and sticky folders");
  ScratchFolder folder("veltribo-out-owned");
  const uid_t nobody = 65534;
  ASSERT_EQ(::chmod(folder.path().c_str(), 01777), 0);
  for (const char* f : {"mine", "theirs"}) Write(folder / f, "old");
  ASSERT_EQ(::chmod((folder / "mine").c_str(), 0444), 0);
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  ASSERT_EQ(::chown((folder / "mine").c_str(), nobody, nobody), 0);
  // The other user's settings folder is the scratch folder: the build's own
  // may lie where that user cannot look (a checkout in /root).
  const std::string as = "env XDG_CONFIG_HOME='" + folder.path().string() +
                         "' setpriv --reuid=65534 --regid=65534 --clear-groups ";
  auto run = [&](const std::string& who, const std::string& out) {
    std::string cmd = Command(folder, "--frames 2 --trace " + out);
    cmd.replace(cmd.find("exec "), 5, "exec " + who);
    return Status(std::system(cmd.c_str()));
  };
  EXPECT_EQ(run(as, "mine"), 2);
  EXPECT_EQ(Read(folder / "err.txt"), "veltribo: cannot write mine: Permission denied\n");
  EXPECT_EQ(run(as, "theirs"), 2);
  EXPECT_EQ(Read(folder / "err.txt"), "veltribo: cannot write theirs: Operation not permitted\n");
  for (const char* f : {"mine", "theirs"}) EXPECT_EQ(Read(folder / f), "old") << f;
  EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
  EXPECT_EQ(run("", "mine"), 0) << Read(folder / "err.txt");
  EXPECT_EQ(Read(folder / "mine").substr(0, 9), "{\"pass\":0");
  // The owner of a sticky folder may replace another's file in it (one that
  // the owner may write: a file one may not write is never replaced).
  fs::create_directory(folder / "owned");
  Write(folder / "owned" / "theirs", "old");
  ASSERT_EQ(::chmod((folder / "owned").c_str(), 01777), 0);
  ASSERT_EQ(::chown((folder / "owned").c_str(), nobody, nobody), 0);
  ASSERT_EQ(::chown((folder / "owned" / "theirs").c_str(), nobody - 1, nobody - 1), 0);
  ASSERT_EQ(::chmod((folder / "owned" / "theirs").c_str(), 0666), 0);
  EXPECT_EQ(run(as, "owned/theirs"), 0) << Read(folder / "err.txt");
  EXPECT_EQ(Read(folder / "owned" / "theirs").substr(0, 9), "{\"pass\":0");
}

}  // namespace
}  // namespace veltribo::testing
