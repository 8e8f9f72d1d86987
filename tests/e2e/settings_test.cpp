// The settings file under the command line, through the real program:
// --write-config shows the settings in force, which makes them visible.
#include "e2e_support.h"
#include "formats/text.h"

namespace veltribo::testing {
namespace {

class Settings : public BinaryTest {
 protected:
  // The value of `key = ...` in a written settings file, without its
  // comment ("" if absent).
  std::string Setting(const std::string& file, const std::string& key) const {
    for (auto line : Lines(file)) {
      if (ForWindows() && !line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind(key + " = ", 0) != 0) continue;
      line = line.substr(key.size() + 3);
      return line.substr(0, line.find_last_not_of(' ', line.find(" #")) + 1);
    }
    return "";
  }
};

TEST_F(Settings, TheFileGivesTheDefaultsAndTheCommandLineWins) {
  WriteText("in.conf",
            "# mine\n"
            "scale = 5   # large\n"
            "fullscreen = yes\n"
            "smooth = on\n"
            "volume = 40\n"
            "chip = fast\n"
            "bind = w up\n"
            "bind = 0x20 down\n"
            "screenshots = shots  # from the file's folder\n");
  // Into a file that is there, only what differs is written: the file's own
  // spelling of what it already holds stays, and defaults are not added.
  ASSERT_EQ(Run("--config in.conf --scale 2 --write-config").status, 0);
  EXPECT_EQ(Setting("in.conf", "scale"), "2");
  EXPECT_EQ(Setting("in.conf", "fullscreen"), "yes");
  EXPECT_EQ(Setting("in.conf", "smooth"), "on");
  EXPECT_EQ(Setting("in.conf", "integer-scale"), "");
  EXPECT_EQ(Setting("in.conf", "volume"), "40");
  EXPECT_EQ(Setting("in.conf", "chip"), "fast");
  EXPECT_EQ(Setting("in.conf", "screenshots"), "shots");
  // The settings in force, written whole into a new file.
  ASSERT_EQ(Run("--config new.conf --smooth --fullscreen --volume 40 --chip fast --screenshots "
                "shots --write-config")
                .status,
            0);
  EXPECT_EQ(Setting("new.conf", "scale"), "3");
  EXPECT_EQ(Setting("new.conf", "fullscreen"), "true");
  EXPECT_EQ(Setting("new.conf", "smooth"), "true");
  EXPECT_EQ(Setting("new.conf", "integer-scale"), "false");
  EXPECT_EQ(Setting("new.conf", "volume"), "40");
  EXPECT_EQ(Setting("new.conf", "chip"), "fast");
  EXPECT_EQ(Setting("new.conf", "screenshots"), ProgramsName(Path("shots")));
  ASSERT_EQ(Run("--config in.conf --volume 0 --chip exact --write-config").status, 0);
  EXPECT_EQ(Setting("in.conf", "volume"), "0");
  EXPECT_EQ(Setting("in.conf", "chip"), "exact");
  ASSERT_EQ(Run("--config in.conf --volume 40 --write-config").status, 0);
  // A written file reads back as it was written.
  const std::string written = ReadText("in.conf");
  ASSERT_EQ(Run("--config in.conf --write-config").status, 0);
  EXPECT_EQ(ReadText("in.conf"), written);
  EXPECT_NE(written.find("bind = w up\nbind = 0x20 down\n"), std::string::npos) << written;
  // The top of each range is in it.
  WriteText("top.conf", "scale = 16\nvolume = 100\n");
  ASSERT_EQ(Run("--config top.conf --write-config").status, 0);
  EXPECT_EQ(Setting("top.conf", "scale"), "16");
  EXPECT_EQ(Setting("top.conf", "volume"), "100");
}

// Text for the system's own editor: CR LF lines on Windows, and comments
// that name the folders the program there looks in.
TEST_F(Settings, TheWrittenFileIsTextOfItsSystem) {
  ASSERT_EQ(Run("--config w.conf --write-config").status, 0);
  const std::string text = ReadText("w.conf");
  std::size_t lines = 0;
  for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
    ++lines;
    EXPECT_EQ(nl > 0 && text[nl - 1] == '\r', ForWindows()) << "line " << lines;
  }
  EXPECT_GT(lines, 10u);
  EXPECT_EQ(text.back(), '\n');
  const auto help = Run("--help").out;
  for (const std::string& where : {text, help}) {
    if (ForWindows()) {
      for (const char* linux : {"~/.local/share", "/usr/share", "XDG_", "installed data"})
        EXPECT_EQ(where.find(linux), std::string::npos) << linux << " in\n" << where;
    }
    EXPECT_NE(where.find(ForWindows() ? "%APPDATA%\\veltribo\\" : "~/.local/share/veltribo/data"),
              std::string::npos)
        << where;
  }
}

TEST_F(Settings, TheDefaultFileIsUnderTheConfigFolder) {
  VELTRIBO_NOT_ON_WINDOWS("XDG_CONFIG_HOME (scripts/windows --test writes under %APPDATA%)");
  fs::create_directories(Path("cfg/veltribo"));
  WriteText("cfg/veltribo/veltribo.conf", "data = ../../data\n");
  // The data folder is taken from where the file is; the game then finds its
  // data, run from elsewhere by a program with none around it.
  fs::create_directories(Path("elsewhere"));
  fs::create_directories(Path("bin"));
  fs::copy_file(VELTRIBO_BINARY_DIR "/veltribo", Path("bin/veltribo"));
  const auto s =
      RunProgram("/usr/bin/env",
                 "XDG_CONFIG_HOME='" + Path("cfg").string() + "' '" +
                     Path("bin/veltribo").string() + "' --headless --frames 1 --trace t.jsonl",
                 "elsewhere");
  EXPECT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(Lines("elsewhere/t.jsonl").size(), 2u);
  // A relative XDG_CONFIG_HOME is no config folder: the one under HOME is taken.
  fs::create_directories(Path("home/.config"));
  const auto relative =
      RunProgram("/usr/bin/env", "XDG_CONFIG_HOME=cfg HOME='" + Path("home").string() + "' '" +
                                     Path("bin/veltribo").string() + "' --write-config");
  EXPECT_EQ(relative.status, 0) << relative.err;
  EXPECT_EQ(relative.out, Path("home/.config/veltribo/veltribo.conf").string() + "\n");
}

TEST_F(Settings, ABadLineIsRefusedWithItsFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"scale = 0\n", "s.conf:1: 'scale' needs a whole number from 1 to 16, not '0'"},
      {"# fine\n\nfullscreen = maybe\n", "s.conf:3: 'fullscreen' needs true or false, not 'maybe'"},
      {"colour = red\n", "s.conf:1: unknown setting 'colour'"},
      {"scale\n", "s.conf:1: expected 'key = value', got 'scale'"},
      {"bind = w\n", "s.conf:1: 'bind' can give up, down, left, right or esc, not ''"},
      {"bind = nokey up\n",
       "s.conf:1: 'bind' needs a key and a game key ('bind = w up'), got 'nokey up'"},
      {"bind = w up\nbind = w down\n", "s.conf:2: 'w' is bound twice"},
      {"data =\n", "s.conf:1: 'data' needs a folder"},
      {"volume = 101\n", "s.conf:1: 'volume' needs a whole number from 0 to 100, not '101'"},
      {"chip = Exact\n", "s.conf:1: 'chip' needs exact or fast, not 'Exact'"},
      {"scale = \x1b[2J\n", "s.conf:1: 'scale' needs a whole number from 1 to 16, not '\\x1B[2J'"},
      {"bind = f12 up\n",
       "s.conf:1: 'f12' is the window's own key: F1, F8 to F12 and Pause never reach the game"},
      {"bind = 0x00 up\n", "s.conf:1: '0x00' is no key: the keyboard never gives it"},
      {"data = \"a\\x00\"\n", "s.conf:1: a value cannot hold the byte 0"},
      {"data = \"open\n", "s.conf:1: the value's closing quote is missing"},
      // The escape said as what it is, even where the line ends inside it.
      {"data = \"a\\x4", "s.conf:1: '\\x' needs two hexadecimal digits"},
      {"data = \"a\\x4\"\n", "s.conf:1: '\\x' needs two hexadecimal digits"},
      {"data = \"a\\x\n", "s.conf:1: '\\x' needs two hexadecimal digits"},
      {"bind = \" up\n", "s.conf:1: the value's closing quote is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteText("s.conf", c.text);
    const auto r = Run("--headless --frames 1 --config s.conf --trace t.jsonl");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, std::string("veltribo: ") + c.message + "\n");
    EXPECT_FALSE(fs::exists(Path("t.jsonl"))) << "the game started";
  }
  // The byte 0 wherever it stands: a bare value, a quoted one, a key, a comment.
  for (const std::string& text :
       {std::string("data = a\0b\n", 11), std::string("data = \"a\0b\"\n", 13),
        std::string("sc\0ale = 2\n", 11), std::string("scale = 2 # \0\n", 14),
        std::string("bind = \0 up\n", 12)}) {
    SCOPED_TRACE(ShownPath(text));
    WriteText("s.conf", "scale = 2\n" + text);
    const auto r = Run("--headless --frames 1 --config s.conf --trace t.jsonl");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "veltribo: s.conf:2: a line cannot hold the byte 0\n");
    EXPECT_FALSE(fs::exists(Path("t.jsonl")));
  }
  // Notepad's "Unicode" (UTF-16, little or big end first) is named as such.
  for (const std::string& text :
       {std::string("\xFF\xFEs\0c\0", 6), std::string("\xFE\xFF\0s\0c", 6)}) {
    WriteText("s.conf", text);
    const auto r = Run("--headless --frames 1 --config s.conf --trace t.jsonl");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "veltribo: s.conf: the file is UTF-16 text; save it as UTF-8\n");
    EXPECT_FALSE(fs::exists(Path("t.jsonl"))) << "the game started";
  }
  // A folder outside UTF-8 (Notepad's "ANSI", an escape, an overlong form, a
  // surrogate): Windows cannot make a name of it and refuses the line; on
  // Linux a name is bytes and is taken as it is.
  const struct {
    const char* text;
    const char* key;
  } notUtf8[] = {{"data = d\xE9j\xE0\n", "data"},
                 {"scale = 2\nscreenshots = \"\\xE9t\\xE9\"\n", "screenshots"},
                 {"data = \xC0\xAF\n", "data"},
                 {"data = \xED\xA0\x80\n", "data"}};
  for (const auto& c : notUtf8) {
    SCOPED_TRACE(c.text);
    WriteText("s.conf", c.text);
    const auto r = Run("--headless --frames 1 --config s.conf");
    if (ForWindows()) {
      EXPECT_EQ(r.status, 2);
      EXPECT_NE(r.err.find(std::string("s.conf:") + (c.key[0] == 'd' ? "1" : "2") + ": '" + c.key +
                           "' is not UTF-8 text; save the settings file as UTF-8\n"),
                std::string::npos)
          << r.err;
    } else {
      EXPECT_EQ(r.status, c.key[0] == 'd' ? 1 : 0) << r.err;
    }
  }
  // A byte order mark is no setting: it is passed over.
  WriteText("s.conf", "\xEF\xBB\xBFscale = 2\n");
  EXPECT_EQ(Run("--headless --frames 1 --config s.conf").status, 0);
  // A data folder that is not there is a fault of the run, named with the line.
  WriteText("s.conf", "scale = 2\ndata = nowhere\n");
  const auto noData = Run("--headless --frames 1 --config s.conf");
  EXPECT_EQ(noData.status, 1);
  EXPECT_NE(noData.err.find("(data = at s.conf:2)"), std::string::npos) << noData.err;
  const auto missing = Run("--headless --frames 1 --config none.conf");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err,
            Worded("veltribo: cannot read settings none.conf: No such file or directory\n"));
}

// A data folder, whatever its name, reads back from the settings file as the
// same folder, though the file is read from elsewhere.
TEST_F(Settings, AWrittenDataFolderReadsBackAsTheSameFolder) {
  // Windows' names hold no line end, no quote, no trailing space; a backslash separates.
  const std::vector<std::string> names =
      ForWindows() ? std::vector<std::string>{"dd#1", " lead"}
                   : std::vector<std::string>{"dd#1",   "maps\nscale = 16", " lead",
                                              "trail ", "q\"uote",          "back\\slash"};
  fs::create_directories(Path("conf"));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    fs::create_directories(Path("w"));
    fs::copy(Path("data"), Path("w") / name);
    std::string quoted = "'";
    for (char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    // Named relative to the current folder, not to the settings file's.
    const auto written =
        RunProgram(Program(), "--config ../conf/s.conf --data " + quoted + " --write-config", "w");
    ASSERT_EQ(written.status, 0) << written.err;
    const std::string first = ReadText("conf/s.conf");
    const auto r = Run("--config conf/s.conf --write-config");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadText("conf/s.conf"), first) << "read back as written";
    const auto flown = Run("--headless --frames 1 --config conf/s.conf --trace t");
    EXPECT_EQ(flown.status, 0) << flown.err;
    EXPECT_EQ(Setting("conf/s.conf", "scale"), "3");
    fs::remove_all(Path("w"));
    fs::remove(Path("t"));
  }
  // Only the game's own settings folder is made.
  const auto nowhere = Run("--config none/s.conf --write-config");
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_FALSE(fs::exists(Path("none")));
}

// --write-config makes the game's own settings folder and nothing above it;
// where it cannot, it says why.
TEST_F(Settings, OnlyTheGamesOwnSettingsFolderIsMade) {
  VELTRIBO_NOT_ON_WINDOWS("XDG_CONFIG_HOME (scripts/windows --test writes under %APPDATA%)");
  WriteText("file", "old");
  struct Case {
    const char* xdg;  // under the scratch folder
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"cfg", 0, ""},
      {"missing/deeper", 1,
       "veltribo: cannot make the settings folder " + Path("missing/deeper/veltribo").string() +
           ": the folder " + Path("missing/deeper").string() + " does not exist\n"},
      {"file", 1,
       "veltribo: cannot make the settings folder " + Path("file/veltribo").string() +
           ": Not a directory\n"},
  };
  fs::create_directories(Path("cfg"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg);
    const auto r = RunProgram("/usr/bin/env", "XDG_CONFIG_HOME='" + Path(c.xdg).string() + "' '" +
                                                  Program() + "' --write-config");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, c.status == 0 ? Path(c.xdg).string() + "/veltribo/veltribo.conf\n" : "");
  }
  EXPECT_FALSE(fs::exists(Path("missing")));
  EXPECT_EQ(ReadText("file"), "old");
}

TEST_F(Settings, ADefaultFileOutOfReachIsSaidAndPassedOver) {
  VELTRIBO_NOT_ON_WINDOWS("XDG_CONFIG_HOME and a loop of symlinks");
  fs::create_directories(Path("cfg/veltribo"));
  fs::create_symlink("veltribo.conf", Path("cfg/veltribo/veltribo.conf"));  // a loop
  const auto r = RunProgram("/usr/bin/env", "XDG_CONFIG_HOME='" + Path("cfg").string() + "' '" +
                                                VELTRIBO_BINARY_DIR
                                                "/veltribo' --headless --frames 1 --data data");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "veltribo: cannot read settings " + Path("cfg/veltribo/veltribo.conf").string() +
                       ": Too many levels of symbolic links; going on without them\n");
}

}  // namespace
}  // namespace veltribo::testing
