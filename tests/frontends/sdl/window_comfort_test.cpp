// The window's comforts under a real X server: screenshots on F12, Pause,
// the window's size and how the picture fills it.
#include <set>

#include "formats/palette.h"
#include "io/png_io.h"
#include "window_support.h"

namespace veltribo::testing {
namespace {

class Comforts : public WindowTest {
 protected:
  std::string Focused(const std::string& args) {
    const std::string w = Launch(args);
    if (!w.empty()) X("xdotool windowfocus --sync " + w);
    std::this_thread::sleep_for(300ms);
    return w;
  }
  // Ends the game with Esc and waits until its window has gone too, so that
  // the next launch finds its own.
  void EndWithEsc(const std::string& w) {
    X("xdotool windowfocus --sync " + w + " key Escape");
    ASSERT_EQ(WaitForExit(), 0);
    for (int i = 0; i < 50 && !Shell(server_->env() + "xdotool search --name '^veltribo$'").empty();
         ++i)
      std::this_thread::sleep_for(100ms);
  }
  // The trace lines so far of a run given --trace -: standard output streams
  // it, among the window's own lines, the last one perhaps still coming.
  std::vector<std::string> TraceSoFar() {
    std::vector<std::string> lines;
    const std::string text = ReadText("stdout.txt");
    for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
      if (text.compare(at, 8, "{\"pass\":") == 0) lines.push_back(text.substr(at, nl - at));
    return lines;
  }
  std::size_t TracedPasses() { return TraceSoFar().size(); }
  std::string Title(const std::string& w) {
    return Shell(server_->env() + "xdotool getwindowname " + w);
  }
};

bool Black(const Capture& c, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (c.At(x, y) != 0) return false;
  return true;
}

TEST_F(Comforts, F12SavesNumberedScreenshotsWithoutReplacingAnyFile) {
  WriteText("veltribo-0002.png", "not mine");
  const std::string w = Focused("--seed 5 --trace t.jsonl");
  ASSERT_FALSE(w.empty()) << "no window";
  X("xdotool key F12");
  std::this_thread::sleep_for(300ms);
  X("xdotool key F12");
  std::this_thread::sleep_for(300ms);
  X("xdotool key Escape");
  ASSERT_EQ(WaitForExit(), 0);
  EXPECT_EQ(ReadText("stdout.txt"),
            "Saved screenshot veltribo-0001.png\nSaved screenshot veltribo-0003.png\n");
  EXPECT_EQ(ReadText("veltribo-0002.png"), "not mine");
  auto png = ReadIndexedPng(Path("veltribo-0003.png").string());
  ASSERT_TRUE(png) << png.message();
  ASSERT_EQ(png->width, 320);
  ASSERT_EQ(png->height, 200);
  EXPECT_EQ(png->pixels[190 * 320 + 309], 80) << "the gauge's frame";
  // F12 is the window's, not a key of the game's.
  for (const auto& line : Lines("t.jsonl")) ASSERT_EQ(Field(line, "lastKey"), "\"\"") << line;
  // Nothing else was written: the scratch folder holds the data, the outputs
  // named on the command line and the two screenshots.
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"data", "pid.txt", "rc.txt", "stdout.txt", "stderr.txt",
                                          "t.jsonl", "veltribo-0001.png", "veltribo-0002.png",
                                          "veltribo-0003.png"}));
}

TEST_F(Comforts, PauseHoldsThePassesUntilAnotherKeyWhichIsNotPlayed) {
  const std::string w = Focused("--seed 5 --trace -");
  ASSERT_FALSE(w.empty()) << "no window";
  X("xdotool key Pause");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Title(w), "veltribo - paused");
  const auto held = TracedPasses();
  // Modifiers and the window's own keys leave the pause alone.
  X("xdotool key shift F12");
  std::this_thread::sleep_for(700ms);
  EXPECT_EQ(TracedPasses(), held);
  EXPECT_EQ(Title(w), "veltribo - paused");
  EXPECT_TRUE(fs::exists(Path("veltribo-0001.png")));

  X("xdotool key a");  // a printable key: its text must go nowhere either
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Title(w), "veltribo");
  EXPECT_GT(TracedPasses(), held);
  X("xdotool key Right");
  std::this_thread::sleep_for(100ms);
  X("xdotool key Pause");
  std::this_thread::sleep_for(200ms);
  X("xdotool key Left");  // ends the second pause, is not played
  std::this_thread::sleep_for(200ms);
  X("xdotool key Escape");
  ASSERT_EQ(WaitForExit(), 0);
  std::vector<std::string> keys;
  for (const auto& line : TraceSoFar())
    if (Field(line, "lastKey") != "\"\"") keys.push_back(Field(line, "lastKey"));
  EXPECT_EQ(keys, std::vector<std::string>{"\"\\u0000M\""});
}

TEST_F(Comforts, ABoundKeyReachesTheGameAsTheKeyItStandsFor) {
  WriteText("b.conf", "bind = w up\nbind = space left\n");
  const std::string w = Focused("--seed 5 --trace t.jsonl --config b.conf");
  ASSERT_FALSE(w.empty()) << "no window";
  for (const char* key : {"w", "x", "space"}) {
    X(std::string("xdotool key ") + key);
    std::this_thread::sleep_for(150ms);
  }
  EndWithEsc(w);
  std::vector<std::string> keys;
  for (const auto& line : Lines("t.jsonl"))
    if (Field(line, "lastKey") != "\"\"") keys.push_back(Field(line, "lastKey"));
  EXPECT_EQ(keys, (std::vector<std::string>{"\"\\u0000H\"", "\"x\"", "\"\\u0000K\""}));
}

TEST_F(Comforts, VolumeKeysSetWhatIsHeardAndRecorded) {
  fs::copy_file(VELTRIBO_DATA_DIR "/Various.sfx", Path("data/Various.sfx"),
                fs::copy_options::overwrite_existing);
  // The loudest sample of the WAV's body (after its 44-byte header).
  auto peak = [&] {
    const std::string wav = ReadText("w.wav");
    int loudest = 0;
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2)
      loudest = std::max(
          loudest,
          std::abs(int(std::int16_t(std::uint8_t(wav[i]) | (std::uint8_t(wav[i + 1]) << 8)))));
    return loudest;
  };
  std::vector<int> peaks;
  for (const char* keys : {"F8", "F8 F10"}) {
    const std::string w = Focused("--seed 5 --wav w.wav");
    ASSERT_FALSE(w.empty()) << "no window";
    X(std::string("xdotool key ") + keys);
    std::this_thread::sleep_for(200ms);
    X("xdotool key Up");
    std::this_thread::sleep_for(100ms);
    X("xdotool key Down");  // a shot
    std::this_thread::sleep_for(500ms);
    EndWithEsc(w);
    peaks.push_back(peak());
  }
  EXPECT_EQ(peaks[0], 0) << "muted";
  EXPECT_GT(peaks[1], 1000) << "unmuted at 80";
}

TEST_F(Comforts, ScaleSetsTheWindowSize) {
  for (const int scale : {1, 4}) {
    const std::string w = Launch("--seed 5 --scale " + std::to_string(scale));
    ASSERT_FALSE(w.empty()) << "no window";
    std::this_thread::sleep_for(400ms);
    auto shot = Grab(w);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 320 * scale);
    EXPECT_EQ(shot->height, 240 * scale);
    // The gauge's frame, screen column 309 from row 178: scale columns, 1.2 * scale rows each.
    EXPECT_EQ(shot->At(309 * scale, 190 * 6 * scale / 5), kGaugeFrame) << scale;
    EndWithEsc(w);
  }
}

TEST_F(Comforts, IntegerScaleShowsWholeMultiplesWithBlackAround) {
  // 1000x700 holds 2x (640x480) whole; the plain fit would be 933x700.
  const std::string w = Focused("--seed 5 --scale 1 --integer-scale");
  ASSERT_FALSE(w.empty()) << "no window";
  X("xdotool windowmove --sync " + w + " 0 0 windowsize --sync " + w + " 1000 700");
  std::this_thread::sleep_for(500ms);
  auto shot = Grab(w);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width, 1000);
  ASSERT_EQ(shot->height, 700);
  // The picture at (180, 110): the gauge's frame is the two columns 798 and 799.
  EXPECT_EQ(shot->At(798, 540), kGaugeFrame);
  EXPECT_EQ(shot->At(799, 589), kGaugeFrame);
  EXPECT_NE(shot->At(800, 540), kGaugeFrame);
  EXPECT_NE(shot->At(797, 540), kGaugeFrame);
  EXPECT_TRUE(Black(*shot, 0, 0, 1000, 110));
  EXPECT_TRUE(Black(*shot, 0, 590, 1000, 700));
  EXPECT_TRUE(Black(*shot, 0, 0, 180, 700));
  EXPECT_TRUE(Black(*shot, 820, 0, 1000, 700));
  X("xdotool windowfocus --sync " + w + " key Escape");
  ASSERT_EQ(WaitForExit(), 0);
}

TEST_F(Comforts, SmoothBlendsPixelsWhereSharpKeepsThePalette) {
  std::set<std::uint32_t> palette;
  for (const auto& c : DefaultPalette())
    palette.insert((std::uint32_t{c.r} << 16) | (c.g << 8) | c.b);
  for (const bool smooth : {false, true}) {
    const std::string w = Launch(std::string("--seed 5 --scale 4") + (smooth ? " --smooth" : ""));
    ASSERT_FALSE(w.empty()) << "no window";
    // The card of the controls goes: its backdrop blends with the stars.
    X("xdotool windowfocus --sync " + w + " key F1");
    std::this_thread::sleep_for(400ms);
    auto shot = Grab(w);
    ASSERT_TRUE(shot);
    int blended = 0;
    for (std::uint32_t p : shot->pixels) blended += palette.count(p) == 0;
    if (smooth)
      EXPECT_GT(blended, 1000);
    else
      EXPECT_EQ(blended, 0);
    EndWithEsc(w);
  }
}

TEST_F(Comforts, FullscreenFillsTheScreenWithOrWithoutAWindowManager) {
  // Without a manager the window itself must take the screen's size (and
  // give it back), or the picture laid out for the screen shows cropped.
  for (const bool managed : {false, true}) {
    SCOPED_TRACE(managed ? "under openbox" : "without a window manager");
    if (managed) {
      if (!Have("openbox")) GTEST_SKIP() << "needs openbox";
      Shell("(" + server_->env() + "exec openbox --sm-disable) >/dev/null 2>&1 & echo $! > '" +
            Path("wm.pid").string() + "'");
      // The game asks at its start whether a manager runs: wait until one does.
      for (int i = 0; i < 100 && Shell(server_->env() +
                                       "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
                                     .find("window id") == std::string::npos;
           ++i)
        std::this_thread::sleep_for(100ms);
    }
    const std::string w = Launch("--seed 5 --fullscreen --integer-scale");
    ASSERT_FALSE(w.empty()) << "no window";
    auto shot = GrabUntil(w, [](const Capture& c) {
      return c.width == 1280 && c.height == 1024 && c.At(1237, 950) == kGaugeFrame;
    });
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1280);
    EXPECT_EQ(shot->height, 1024);
    if (shot->width == 1280 && shot->height == 1024) {
      // 4x (1280x960) from row 32, black above and below.
      EXPECT_TRUE(Black(*shot, 0, 0, 1280, 32));
      EXPECT_TRUE(Black(*shot, 0, 992, 1280, 1024));
      EXPECT_EQ(shot->At(1237, 950), kGaugeFrame);
    }
    X("xdotool windowfocus --sync " + w + " key F11");  // and back to a window at 3x
    shot = GrabUntil(w, [](const Capture& c) {
      return c.width == 960 && c.height == 720 && c.At(927, 684) == kGaugeFrame;
    });
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 960);
    EXPECT_EQ(shot->height, 720);
    if (shot->width == 960 && shot->height == 720) {
      EXPECT_EQ(shot->At(927, 684), kGaugeFrame);
    }
    EndWithEsc(w);
  }
  ::kill(static_cast<pid_t>(std::stol(ReadText("wm.pid"))), SIGTERM);
}

}  // namespace
}  // namespace veltribo::testing
