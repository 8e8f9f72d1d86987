// The window's standard descriptors closed when it starts: each is /dev/null
// while the game runs, so that what the X, sound and GL libraries write to
// standard error never lands in another descriptor (the display's socket,
// which would take the lowest free number).
#include "window_support.h"

namespace veltribo::testing {
namespace {

using WindowStreams = WindowTest;

TEST_F(WindowStreams, AClosedStandardDescriptorIsDevNullWhileTheWindowPlays) {
  const struct {
    const char* close;
    std::vector<int> closed;
  } cases[] = {{"2>&-", {2}}, {"<&- >&- 2>&-", {0, 1, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.close);
    // The game started through a shell that closes them just before.
    const std::string w =
        Launch("--seed 5 --trace t.jsonl",
               std::string("SDL_AUDIODRIVER=dummy sh -c 'exec env \"$@\" ") + c.close + "' sh");
    ASSERT_FALSE(w.empty()) << "no window";
    const std::string fds =
        "/proc/" + ReadText("pid.txt").substr(0, ReadText("pid.txt").find('\n'));
    for (const int fd : c.closed) {
      std::error_code gone;
      EXPECT_EQ(fs::read_symlink(fds + "/fd/" + std::to_string(fd), gone), "/dev/null") << fd;
    }
    // The display still answers: a key reaches the game.
    X("xdotool windowfocus --sync " + w);
    X("xdotool key Up");
    std::this_thread::sleep_for(300ms);
    X("xdotool key Escape");
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_NE(ReadText("t.jsonl").find("\"lastKey\":\"\\u0000H\""), std::string::npos);
  }
}

}  // namespace
}  // namespace veltribo::testing
