// What a desktop does to a window: sizes from one pixel to far beyond the
// screen, hiding and showing, focus going elsewhere, fullscreen toggled over
// and over, and no audio device. The game must go on running through all of
// it and still end with status 0 on Esc.
#include "window_support.h"

namespace veltribo::testing {
namespace {

class Desktop : public WindowTest {
 protected:
  // Whether passes are still being traced: the trace, streamed to standard
  // output, grows while the game runs.
  // The trace appears once start-up is under way, which can come after the
  // window on a slow machine; growth is waited for, not assumed within a beat.
  bool Running() {
    auto size = [this] {
      std::error_code ec;
      const auto n = fs::file_size(Path("stdout.txt"), ec);
      return ec ? std::uintmax_t{0} : n;
    };
    const auto before = size();
    for (int i = 0; i < 100; ++i) {
      std::this_thread::sleep_for(100ms);
      if (Ended()) return false;
      if (size() > before) return true;
    }
    return false;
  }
  // The gauge's frame is where it belongs in a 640x480 window (two window
  // pixels per screen column, 2.4 per row): the picture is drawn whole.
  void ExpectPictureAt640x480(const std::string& w) {
    X("xdotool windowsize --sync " + w + " 640 480");
    std::this_thread::sleep_for(400ms);
    auto shot = Grab(w);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 640);
    EXPECT_EQ(shot->At(618, 430), kGaugeFrame);
    EXPECT_EQ(shot->At(618, 478), kGaugeFrame);
  }
  void EscEndsTheGame(const std::string& w) {
    X("xdotool windowfocus --sync " + w + " key Escape");
    EXPECT_EQ(WaitForExit(), 0);
    // Only the trace: no report.
    for (const auto& line : Lines("stdout.txt")) ASSERT_EQ(line.rfind("{\"pass\":", 0), 0u) << line;
  }
};

TEST_F(Desktop, SizesFromOnePixelToFarBeyondTheScreen) {
  const std::string w = Launch("--seed 5 --trace -");
  ASSERT_FALSE(w.empty()) << "no window";
  for (const char* size : {"1 1", "6000 5000", "1 900", "1200 1", "3 2"}) {
    X("xdotool windowsize --sync " + w + " " + size);
    EXPECT_TRUE(Running()) << size;
  }
  ExpectPictureAt640x480(w);
  EscEndsTheGame(w);
  EXPECT_EQ(ReadText("stderr.txt"), "");
}

TEST_F(Desktop, HiddenAndShownAgain) {
  const std::string w = Launch("--seed 5 --trace -");
  ASSERT_FALSE(w.empty()) << "no window";
  for (int i = 0; i < 3; ++i) {
    // With no window manager on the test server a minimise request does
    // nothing; taking the window off the screen and back is what it does.
    X("xdotool windowminimize " + w);
    X("xdotool windowunmap --sync " + w);
    EXPECT_TRUE(Running()) << "hidden, time " << i;
    X("xdotool windowmap --sync " + w);
    EXPECT_TRUE(Running()) << "shown, time " << i;
  }
  ExpectPictureAt640x480(w);
  EscEndsTheGame(w);
}

TEST_F(Desktop, FocusGoesToAnotherWindowAndComesBack) {
  if (!Have("xlogo")) GTEST_SKIP() << "needs xlogo for a second window";
  const std::string w = Launch("--seed 5 --trace -");
  ASSERT_FALSE(w.empty()) << "no window";
  Shell("cd '" + dir_.string() + "' && (" + server_->env() +
        "xlogo >/dev/null 2>&1 & echo $! > other.pid)");
  const std::string other =
      Shell(server_->env() + "timeout 10 xdotool search --sync --name '^xlogo$' | head -1");
  ASSERT_FALSE(other.empty()) << "no second window";
  X("xdotool windowfocus --sync " + other);
  EXPECT_TRUE(Running());
  // A key typed into the other window is not the game's.
  X("xdotool key Up");
  X("xdotool windowfocus --sync " + w);
  EXPECT_TRUE(Running());
  ::kill(static_cast<pid_t>(std::stol(ReadText("other.pid"))), SIGTERM);
  EXPECT_TRUE(Running());
  EscEndsTheGame(w);
  EXPECT_EQ(ReadText("stdout.txt").find("\"throttle\":2"), std::string::npos);
}

TEST_F(Desktop, FullscreenToggledAHundredTimes) {
  const std::string w = Launch("--seed 5 --trace -");
  ASSERT_FALSE(w.empty()) << "no window";
  X("xdotool windowfocus --sync " + w);
  std::string keys;
  for (int i = 0; i < 100; ++i) keys += " F11";
  X("xdotool key --delay 20" + keys);
  EXPECT_TRUE(Running());
  // Keys still reach the game: Up starts the engine.
  X("xdotool key Up");
  EXPECT_TRUE(Running());
  EscEndsTheGame(w);
  EXPECT_NE(ReadText("stdout.txt").find("\"throttle\":2"), std::string::npos);
  EXPECT_EQ(ReadText("stderr.txt"), "");
}

TEST_F(Desktop, WithoutAnAudioDeviceTheGameRunsSilentWithOneWarning) {
  struct Case {
    const char* env;
    const char* warning;
  };
  const Case cases[] = {
      // No such driver: the audio system itself cannot start.
      {"SDL_AUDIODRIVER=nosuchdriver",
       "veltribo: no audio (Audio target 'nosuchdriver' not available); the game runs silent\n"},
      // A driver that starts but whose device cannot open.
      {"SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/nonexistent/folder/out.raw",
       "veltribo: no audio device (Couldn't open /nonexistent/folder/out.raw); the game runs "
       "silent\n"},
  };
  fs::copy_file(std::string(VELTRIBO_DATA_DIR) + "/Various.sfx", Path("data/Various.sfx"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env);
    WriteText("k.keys", "1 up\n2 down\n");
    const std::string w = Launch("--seed 5 --keys k.keys --trace -", c.env);
    ASSERT_FALSE(w.empty()) << "no window";
    EXPECT_TRUE(Running());
    EscEndsTheGame(w);
    EXPECT_EQ(ReadText("stderr.txt"), c.warning);
    // The shot was fired and its sound written to the chip, heard or not.
    EXPECT_NE(ReadText("stdout.txt").find("\"shotCount\":1"), std::string::npos);
  }
}

}  // namespace
}  // namespace veltribo::testing
