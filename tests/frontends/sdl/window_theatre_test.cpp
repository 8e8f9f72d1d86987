// The theatre in the window: a key script started with --keys is watched,
// paused, seeked, sped up and taken over with real key events, and what the
// window records is the flight as finally flown.
#include "window_support.h"

namespace veltribo::testing {
namespace {

using Theatre = WindowTest;

std::vector<std::string> RecordedKeys(const std::vector<std::string>& lines) {
  std::vector<std::string> keys;
  for (const auto& line : lines)
    if (!line.empty() && line[0] >= '0' && line[0] <= '9')
      keys.push_back(line.substr(line.find(' ') + 1));
  return keys;
}

TEST_F(Theatre, PausesSeeksChangesSpeedAndTakesOverIntoARecordThatReplays) {
  fs::copy_file(VELTRIBO_DATA_DIR "/Various.sfx", Path("data/Various.sfx"));
  WriteText("k.keys", "5 up\n40 right\n90 left\n300 right\n20000 esc\n");
  const std::string w = Launch("--seed 5 --keys k.keys --record live.keys --trace t.jsonl");
  ASSERT_FALSE(w.empty()) << "no window";
  X("xdotool windowfocus --sync " + w);
  std::this_thread::sleep_for(600ms);

  // Space holds the replay: the picture stands still; Space again plays on.
  X("xdotool key space");
  std::this_thread::sleep_for(300ms);
  const auto held = Grab(w);
  std::this_thread::sleep_for(400ms);
  const auto still = Grab(w);
  ASSERT_TRUE(held && still);
  int differ = 0, first = -1;
  for (std::size_t i = 0; i < held->pixels.size(); ++i)
    if (held->pixels[i] != still->pixels[i]) {
      if (first < 0) first = int(i);
      ++differ;
    }
  EXPECT_EQ(differ, 0) << "paused; first " << first % held->width << "," << first / held->width;
  X("xdotool key Right");  // one pass on, while paused
  X("xdotool key Up");     // 2x
  X("xdotool key space");
  const auto moving = GrabUntil(w, [&](const Capture& c) { return c.pixels != still->pixels; });
  ASSERT_TRUE(moving);
  EXPECT_NE(moving->pixels, still->pixels) << "playing on";
  std::this_thread::sleep_for(700ms);
  X("xdotool key Right");  // 5 s on, then back
  std::this_thread::sleep_for(200ms);
  X("xdotool key Left");
  X("xdotool key Down");  // 1x again
  std::this_thread::sleep_for(300ms);

  // Return takes over; the player's keys reach the game from there on.
  X("xdotool key Return");
  std::this_thread::sleep_for(300ms);
  X("xdotool key Down");  // a shot of the player's own
  std::this_thread::sleep_for(300ms);
  X("xdotool key Escape");
  ASSERT_EQ(WaitForExit(), 0) << ReadText("stderr.txt");

  // The record holds the script's keys up to the take-over, then the player's.
  const auto keys = RecordedKeys(Lines("live.keys"));
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(keys.front(), "up");
  EXPECT_EQ(keys[keys.size() - 2], "down");
  EXPECT_EQ(keys.back(), "esc");
  // Each pass once in the trace, and the record replays headless to it.
  const auto trace = Lines("t.jsonl");
  for (std::size_t i = 0; i < trace.size(); ++i)
    ASSERT_EQ(trace[i].rfind("{\"pass\":" + std::to_string(i) + ",", 0), 0u) << i;
  const std::string passes = std::to_string(trace.size() - 1);
  const RunResult replay =
      Run("--headless --data data --keys live.keys --trace replay.jsonl --frames " + passes);
  EXPECT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(ReadText("replay.jsonl"), ReadText("t.jsonl"));
}

// F1 holds the flight and offers the kept flights; the one chosen plays in
// the theatre and holds on its last pass until a key.
TEST_F(Theatre, AKeptFlightChosenFromTheCardPlaysAndHoldsAtItsEnd) {
  fs::create_directories(Path("state/veltribo/flights"));
  WriteText("state/veltribo/flights/2020-09-13_12-26-40.keys", "seed 7\n5 up\n100 esc\n");
  const std::string w = Launch("--seed 5");
  ASSERT_FALSE(w.empty()) << "no window";
  X("xdotool windowfocus --sync " + w);
  std::this_thread::sleep_for(300ms);
  for (const char* key : {"Up", "F1", "Return", "Return"}) {
    X(std::string("xdotool key ") + key);
    std::this_thread::sleep_for(200ms);
  }
  std::this_thread::sleep_for(2500ms);  // past its 100 passes
  EXPECT_FALSE(Ended()) << "held on its last pass";
  X("xdotool key space");
  EXPECT_EQ(WaitForExit(), 0) << ReadText("stderr.txt");
}

}  // namespace
}  // namespace veltribo::testing
