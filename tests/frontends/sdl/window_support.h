#pragma once

// Running the game in a window under a real X server (Xvfb) of the tests'
// own, driving it with real key and window events and capturing it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "e2e/e2e_support.h"

namespace veltribo::testing {

using namespace std::chrono_literals;

inline std::string Shell(const std::string& cmd) {
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

inline bool Have(const char* tool) { return !Shell(std::string("command -v ") + tool).empty(); }

// An X server of our own for the whole suite.
class XServer {
 public:
  XServer() {
    // Xvfb picks a free display itself and tells us which through a pipe.
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = std::stoi(number);
  }
  bool ok() const { return display_ >= 0; }
  ~XServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  std::string env() const { return "DISPLAY=:" + std::to_string(display_) + " "; }

 private:
  int display_ = -1;
  pid_t pid_ = -1;
};

// A window capture from xwd: 32-bit pixels as 0xRRGGBB.
struct Capture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline std::optional<Capture> ReadXwd(const std::string& bytes) {
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t(std::uint8_t(bytes[at])) << 24) |
           (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) |
           std::uint32_t(std::uint8_t(bytes[at + 3]));
  };
  if (bytes.size() < 100) return std::nullopt;
  const std::uint32_t headerSize = be32(0), byteOrder = be32(28), bpp = be32(44),
                      bytesPerLine = be32(48), ncolors = be32(76);
  Capture c;
  c.width = static_cast<int>(be32(16));
  c.height = static_cast<int>(be32(20));
  const std::size_t start = headerSize + ncolors * 12;
  if (bpp != 32 || bytes.size() < start + std::size_t(bytesPerLine) * c.height) return std::nullopt;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const std::size_t at = start + std::size_t(y) * bytesPerLine + std::size_t(x) * 4;
      std::uint32_t v = 0;
      for (int b = 0; b < 4; ++b) {
        const auto byte = std::uint32_t(std::uint8_t(bytes[at + b]));
        v |= byteOrder == 0 ? byte << (8 * b) : byte << (8 * (3 - b));
      }
      c.pixels.push_back(v & 0xFFFFFF);
    }
  return c;
}

// A game in a window on the suite's own X server.
class WindowTest : public BinaryTest {
 protected:
  static void SetUpTestSuite() {
    if (Have("Xvfb") && Have("xdotool") && Have("xwd")) {
      server_ = std::make_unique<XServer>();
      if (!server_->ok()) server_.reset();
    }
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    if (!server_) GTEST_SKIP() << "needs Xvfb, xdotool and xwd";
    BinaryTest::SetUp();
    // A window keeps its flights: never among the player's.
    ::setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
  }
  void TearDown() override {
    if (server_) Signal(SIGKILL);
    BinaryTest::TearDown();
  }

  // Sends a signal to the game this test launched, if it is still running.
  void Signal(int sig) {
    if (!fs::exists(Path("pid.txt")) || Ended()) return;
    const std::string pid = ReadText("pid.txt");
    if (!pid.empty()) ::kill(static_cast<pid_t>(std::stol(pid)), sig);
  }

  // Starts the game in the background with `env` in its environment (a
  // silent audio driver unless told otherwise); returns its window id.
  std::string Launch(const std::string& args, const std::string& env = "SDL_AUDIODRIVER=dummy") {
    WriteText("rc.txt", "");
    // No file of a game that never stops (the fault a test looks for) grows
    // past 256 MiB: its writes then fail and it ends.
    const std::string cmd = "cd '" + dir_.string() + "' && (ulimit -f 524288; " + server_->env() +
                            env +
                            " "
                            // The X, D-Bus and GL libraries keep a few allocations to the
                            // end; the game's own leaks are checked in the headless tests.
                            "ASAN_OPTIONS=detect_leaks=0 "
                            // A background job starts with SIGINT ignored, which the
                            // game keeps; a player's game starts with it heard.
                            "env --default-signal=INT '" VELTRIBO_BINARY_DIR "/veltribo' --data '" +
                            Path("data").string() + "' " + args +
                            " </dev/null >stdout.txt 2>stderr.txt & echo $! > pid.txt; wait $!;"
                            " echo $? > rc.txt) >/dev/null 2>&1 &";
    Shell(cmd);
    // A search can trip over a window that goes while it looks (the window
    // manager's own); looking again is enough.
    std::string window;
    for (int i = 0; i < 3 && window.empty() && !Ended(); ++i)
      window = Shell(server_->env() +
                     "timeout 10 xdotool search --sync --name '^veltribo$' 2>/dev/null | head -1");
    return window;
  }
  void X(const std::string& cmd) { Shell(server_->env() + cmd); }
  // Captures the window once it shows something: on a slow machine the first
  // picture can come well after the window itself.
  std::optional<Capture> Grab(const std::string& window) {
    std::optional<Capture> shot;
    for (int i = 0; i < 50; ++i) {
      X("xwd -silent -id " + window + " -out '" + Path("w.xwd").string() + "'");
      shot = ReadXwd(ReadText("w.xwd"));
      if (shot && std::any_of(shot->pixels.begin(), shot->pixels.end(),
                              [](std::uint32_t p) { return p != 0; }))
        break;
      std::this_thread::sleep_for(100ms);
    }
    return shot;
  }
  // Captures the window until `done` holds of the picture or `limit` passes;
  // the last capture either way. A loaded machine (a sanitizer build, other
  // builds beside it) can be seconds behind any fixed sleep.
  template <typename Done>
  std::optional<Capture> GrabUntil(const std::string& window, Done done,
                                   std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::optional<Capture> shot = Grab(window);
    while (shot && !done(*shot) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(100ms);
      shot = Grab(window);
    }
    return shot;
  }
  // Waits for the game to end; its exit status, or -1.
  int WaitForExit() {
    for (int i = 0; i < 100; ++i) {
      if (Ended()) return std::stoi(ReadText("rc.txt"));
      std::this_thread::sleep_for(100ms);
    }
    return -1;
  }

  // Whether the game launched last has ended (its status is in rc.txt).
  bool Ended() const { return !ReadText("rc.txt").empty(); }

  static inline std::unique_ptr<XServer> server_;
};

inline constexpr std::uint32_t kGaugeFrame = 0xB6B6FF;  // palette 80

}  // namespace veltribo::testing
