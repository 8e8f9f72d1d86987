// The window under a real X server (Xvfb), driven with real key events.
#include "window_support.h"

namespace veltribo::testing {
namespace {

using Window = WindowTest;

TEST_F(Window, ShowsTheScreenAtFourByThreeAndAnswersRealKeys) {
  const std::string w = Launch("--seed 5 --trace t.jsonl");
  ASSERT_FALSE(w.empty()) << "no window";
  X("xdotool windowfocus --sync " + w);
  std::this_thread::sleep_for(300ms);
  X("xdotool key Up");
  std::this_thread::sleep_for(100ms);
  X("xdotool key Right");
  std::this_thread::sleep_for(100ms);

  // A wide window: the picture keeps 4:3 (800x600) with black borders at the sides.
  X("xdotool windowmove --sync " + w + " 0 0 windowsize --sync " + w + " 1200 600");
  std::this_thread::sleep_for(500ms);
  auto shot = Grab(w);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width, 1200);
  ASSERT_EQ(shot->height, 600);
  // The gauge's frame: screen column 309, rows 178..199, 2.5 window pixels per
  // column from x = 200 and 3 per row.
  EXPECT_EQ(shot->At(974, 560), kGaugeFrame);
  EXPECT_EQ(shot->At(974, 598), kGaugeFrame);
  for (int x : {0, 150, 199, 1000 + 1, 1199})
    for (int y : {0, 300, 599}) EXPECT_EQ(shot->At(x, y), 0u) << x << "," << y;

  X("xdotool key Escape");
  EXPECT_EQ(WaitForExit(), 0);
  const std::string trace = ReadText("t.jsonl");
  const auto up = trace.find("\"lastKey\":\"\\u0000H\"");
  const auto right = trace.find("\"lastKey\":\"\\u0000M\"");
  EXPECT_NE(up, std::string::npos);
  EXPECT_NE(right, std::string::npos);
  EXPECT_LT(up, right);
  EXPECT_NE(trace.find("\"throttle\":2"), std::string::npos);
}

// Xvfb offers no direct rendering, so the window draws into its own surface
// and never makes a GL renderer to find that out, nor when the software
// renderer is asked for by name: no GL library is loaded and the driver's
// thread for every core never starts. Where a GPU is asked, --smooth, the
// renderer is made.
TEST_F(Window, WithoutDirectRenderingLoadsNoGl) {
  auto gl = [&](const std::string& args, const std::string& env) {
    const std::string w = Launch(args, env);
    EXPECT_FALSE(w.empty()) << "no window";
    Grab(w);  // the first picture is shown
    const std::string pid = std::to_string(std::stol(ReadText("pid.txt")));
    const std::string maps = ReadText("/proc/" + pid + "/maps");
    const std::string threads = Shell("ls /proc/" + pid + "/task | wc -l");
    Signal(SIGTERM);
    WaitForExit();
    return std::pair(maps.find("libGL") != std::string::npos, std::stoi(threads));
  };
  for (const std::string env :
       {"SDL_AUDIODRIVER=dummy", "SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software"}) {
    const auto [loaded, threads] = gl("--mute", env);
    EXPECT_FALSE(loaded) << env;
    EXPECT_LE(threads, 4) << env;
  }
  EXPECT_TRUE(gl("--mute --smooth", "SDL_AUDIODRIVER=dummy").first);
}

// Keys with no meaning to the game still use up its read of a pass, as on the
// PC; the window's own keys never reach it. The recording replays the flight.
TEST_F(Window, KeysWithoutACharacterAreQueuedRecordedAndReplayed) {
  const std::string w = Launch("--seed 5 --record r.keys --trace t.jsonl");
  ASSERT_FALSE(w.empty()) << "no window";
  X("xdotool windowfocus --sync " + w);
  std::this_thread::sleep_for(300ms);
  // F1 twice: its card holds the game, and gives it back.
  for (const char* key : {"F2", "Home", "F1", "F1", "KP_Up", "ctrl+Left", "F9", "alt+x",
                          "shift+Tab", "Next", "F7", "Delete"}) {
    X(std::string("xdotool key ") + key);
    std::this_thread::sleep_for(60ms);
  }
  X("xdotool key Escape");
  ASSERT_EQ(WaitForExit(), 0);
  std::vector<std::string> keys;
  for (const auto& line : Lines("r.keys"))
    if (!line.empty() && line[0] >= '0' && line[0] <= '9')
      keys.push_back(line.substr(line.find(' ') + 1));
  EXPECT_EQ(keys, (std::vector<std::string>{"f2", "home", "up", "ctrl-left", "alt-x", "shift-tab",
                                            "pgdn", "f7", "del", "esc"}));
  // Played back without a window, the flight is the same pass for pass.
  const std::string passes = std::to_string(Lines("t.jsonl").size() - 1);
  const RunResult replay =
      Run("--headless --data data --keys r.keys --trace replay.jsonl --frames " + passes);
  EXPECT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(ReadText("replay.jsonl"), ReadText("t.jsonl"));
}

TEST_F(Window, ASignalEndsTheGameLikeEscWithItsStatus) {
  WriteText("k.keys", "1 up\n");
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    fs::remove(Path("s.png"));
    WriteText("t.jsonl", "old");
    const std::string w = Launch("--seed 5 --keys k.keys --screenshot s.png --trace t.jsonl");
    ASSERT_FALSE(w.empty());
    std::this_thread::sleep_for(500ms);
    Signal(sig);
    EXPECT_EQ(WaitForExit(), 128 + sig);
    EXPECT_TRUE(fs::exists(Path("s.png")));
    const std::string trace = ReadText("t.jsonl");
    EXPECT_EQ(trace.rfind("{\"pass\":0,", 0), 0u);
    EXPECT_EQ(trace.back(), '\n');
    for (int i = 0; i < 50 && !Shell(server_->env() + "xdotool search --name '^veltribo$'").empty();
         ++i)
      std::this_thread::sleep_for(100ms);
  }
}

// Each flight flown in the window is kept as it is flown, in the state
// folder: a kill leaves it with every key but the last second's.
TEST_F(Window, AFlightIsKeptAsItIsFlownAndAKillLeavesIt) {
  const std::string w = Launch("--seed 5");
  ASSERT_FALSE(w.empty()) << "no window";
  X("xdotool windowfocus --sync " + w);
  std::this_thread::sleep_for(300ms);
  X("xdotool key Up");
  std::this_thread::sleep_for(6500ms);  // past the 5 seconds a kept flight lasts at least
  X("xdotool key Right");
  std::this_thread::sleep_for(1500ms);  // past the next flush
  Signal(SIGKILL);
  WaitForExit();
  const fs::path folder = Path("state/veltribo/flights");
  ASSERT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(folder)) kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  const std::string text = ReadText(kept[0].string());
  EXPECT_EQ(text.rfind("# veltribo key recording\nseed 5\n", 0), 0u) << text;
  EXPECT_NE(text.find(" up\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" right\n"), std::string::npos) << text;
}

// Xlib ends the program itself when its server goes: the passes flown are
// written all the same, and no temporary file stays.
TEST_F(Window, AnXServerThatGoesLeavesThePassesFlownAndNoTemporaryFile) {
  auto own = std::make_unique<XServer>();
  ASSERT_TRUE(own->ok());
  WriteText("t.jsonl", "old");
  const std::string cmd = "cd '" + dir_.string() + "' && " + own->env() +
                          "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" VELTRIBO_BINARY_DIR
                          "/veltribo' --data data --trace t.jsonl --wav w.wav </dev/null "
                          ">stdout.txt 2>stderr.txt";
  int raw = -1;
  std::thread game([&] { raw = std::system(cmd.c_str()); });
  for (int i = 0; i < 50 && Shell(own->env() + "xdotool search --name '^veltribo$'").empty(); ++i)
    std::this_thread::sleep_for(100ms);
  std::this_thread::sleep_for(500ms);
  own.reset();
  game.join();
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
  const std::string trace = ReadText("t.jsonl");
  EXPECT_EQ(trace.rfind("{\"pass\":0,", 0), 0u);
  EXPECT_GT(std::count(trace.begin(), trace.end(), '\n'), 5);
  EXPECT_EQ(ReadText("w.wav").substr(0, 4), "RIFF");
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_NE(e.path().filename().string().rfind(".vt", 0), 0u) << e.path();
}

TEST_F(Window, AFaultShowsTheReportUntilAKeyIsPressed) {
  fs::remove(Path("data/dgbisc.put"));
  const std::string w = Launch("");
  ASSERT_FALSE(w.empty());
  std::this_thread::sleep_for(800ms);
  auto shot = Grab(w);
  ASSERT_TRUE(shot);
  int lit = 0;
  for (std::uint32_t p : shot->pixels) lit += p == 0xAAAAAA;  // text in light grey
  EXPECT_GT(lit, 100);
  // The report, the line under it that says why (a player who started the
  // game from a menu sees no standard error), and the prompt: three lines
  // of text at least, apart.
  int lines = 0;
  bool inLine = false;
  for (int y = 0; y < shot->height; ++y) {
    bool any = false;
    for (int x = 0; x < shot->width && !any; ++x) any = shot->At(x, y) == 0xAAAAAA;
    lines += any && !inLine;
    inLine = any;
  }
  EXPECT_GE(lines, 3);
  EXPECT_FALSE(Ended()) << "ended without a key";
  X("xdotool windowfocus --sync " + w + " key space");
  EXPECT_EQ(WaitForExit(), 1);
  EXPECT_EQ(ReadText("stdout.txt"), "\nFile not found in module VELTRIBO at address 1B07:0042\n");
}

// Without a display a window could be seen on, the window says so at once
// instead of running where nobody sees it. No X server needed.
using NoDisplay = BinaryTest;

TEST_F(NoDisplay, TheWindowSaysWhyAndPointsToHeadless) {
  int dead = 4000;  // a display number nothing listens on
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(dead))) ++dead;
  const struct {
    std::string env, reason;
  } cases[] = {
      {"", "DISPLAY is not set"},
      {"DISPLAY=:" + std::to_string(dead),
       "cannot connect to the display :" + std::to_string(dead)},
      {"DISPLAY='\033[2Jx'", "cannot connect to the display \\x1B[2Jx"},
      {"SDL_VIDEODRIVER=offscreen", "SDL_VIDEODRIVER is offscreen"},
      {"SDL_VIDEODRIVER=dummy", "SDL_VIDEODRIVER is dummy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env);
    const auto start = std::chrono::steady_clock::now();
    // A window that opens anyway is ended by the timeout: status 124.
    const RunResult r =
        RunProgram("/usr/bin/timeout",
                   "5 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
                   "ASAN_OPTIONS=detect_leaks=0 " +
                       c.env + " '" VELTRIBO_BINARY_DIR "/veltribo' --data data --mute");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "veltribo: no display to open a window on (" + c.reason +
                         "); use --headless to run without one\n");
  }
}

}  // namespace
}  // namespace veltribo::testing
