// The window's overlay (the card of the controls, PAUSED, the volume note)
// under a real X server: in the window's picture, never in the game's screen.
// And the window's icon.
#include <sstream>

#include "formats/palette.h"
#include "frontends/shell/ship_icon.h"
#include "io/png_io.h"
#include "window_support.h"

namespace veltribo::testing {
namespace {

constexpr std::uint32_t kOverlayText = 0xFFE070;  // not a colour of the game's palette

// Overlay text pixels in a part of the capture.
int TextPixels(const Capture& c, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += c.At(x, y) == kOverlayText;
  return n;
}

class Overlay : public WindowTest {
 protected:
  // The default window is 960x720; the card is at the top left, PAUSED at the
  // top right, the volume note at the bottom left.
  int Card(const Capture& c) { return TextPixels(c, 0, 0, 480, 300); }
  int Paused(const Capture& c) { return TextPixels(c, 600, 0, 960, 100); }
  int VolumeNote(const Capture& c) { return TextPixels(c, 0, 620, 480, 720); }
  std::vector<std::uint8_t> Pixels(const std::string& png) {
    auto image = ReadIndexedPng(Path(png).string());
    EXPECT_TRUE(image) << image.message();
    return image ? image->pixels : std::vector<std::uint8_t>{};
  }
};

TEST_F(Overlay, IsInTheWindowsPictureButNotInScreenshotsOrTheTrace) {
  for (const auto& c : DefaultPalette())
    ASSERT_NE((std::uint32_t{c.r} << 16) | (c.g << 8) | c.b, kOverlayText);
  const std::string w = Launch("--seed 5 --trace t.jsonl --record r.keys --screenshot end.png");
  ASSERT_FALSE(w.empty()) << "no window";
  X("xdotool windowfocus --sync " + w);
  std::this_thread::sleep_for(300ms);
  auto shot = Grab(w);
  ASSERT_TRUE(shot);
  EXPECT_GT(Card(*shot), 1000) << "the card at start";
  EXPECT_EQ(Paused(*shot), 0);
  X("xdotool key Pause");
  shot = GrabUntil(w, [&](const Capture& c) { return Paused(c) > 100; });
  ASSERT_TRUE(shot);
  EXPECT_GT(Paused(*shot), 100) << "PAUSED";
  EXPECT_GT(Card(*shot), 1000);
  // F12 while paused, then ended by a signal: no pass runs after the screenshot.
  X("xdotool key F12");
  std::this_thread::sleep_for(400ms);
  Signal(SIGTERM);
  ASSERT_EQ(WaitForExit(), 128 + SIGTERM);

  // The same flight headless, to the same pass, draws the same screen and
  // traces the same states.
  const auto passes = Lines("t.jsonl").size() - 1;
  ASSERT_GT(passes, 0u);
  const auto headless = Run("--headless --data data --keys r.keys --frames " +
                            std::to_string(passes) + " --trace h.jsonl --screenshot h.png");
  ASSERT_EQ(headless.status, 0) << headless.err;
  const auto game = Pixels("h.png");
  ASSERT_EQ(game.size(), 320u * 200u);
  EXPECT_EQ(Pixels("veltribo-0001.png"), game) << "F12";
  EXPECT_EQ(Pixels("end.png"), game) << "--screenshot";
  EXPECT_EQ(ReadText("t.jsonl"), ReadText("h.jsonl"));
}

// The look is only what the window shows: F12, --screenshot, --gif and
// --trace hold the game's own screen and states, as headless gives them.
// The window's picture takes it: with scanlines the gauge's upright frame
// (screen column 309, rows 178..199, 3.6 window rows a line at 960x720) is
// brighter at a line's middle than where two lines meet. Under Xvfb, crt is
// drawn as scanlines, without a GPU.
TEST_F(Overlay, EveryLookLeavesTheScreenshotsTheGifAndTheTraceAsTheyWere) {
  for (const std::string look : {"sharp", "smooth", "scanlines", "crt"}) {
    SCOPED_TRACE(look);
    for (const char* file : {"veltribo-0001.png", "end.png", "g.gif", "t.jsonl"})
      fs::remove(Path(file));
    const std::string w =
        Launch("--seed 5 --look " + look +
               " --trace t.jsonl --record r.keys --screenshot end.png --gif g.gif");
    ASSERT_FALSE(w.empty()) << "no window";
    X("xdotool windowfocus --sync " + w);
    std::this_thread::sleep_for(300ms);
    X("xdotool key Up");
    auto shot = Grab(w);
    ASSERT_TRUE(shot);
    const std::uint32_t middle = shot->At(928, 667), meeting = shot->At(928, 669);  // line 185
    if (look == "scanlines" || look == "crt") {
      EXPECT_GT(middle & 0xFF, (meeting & 0xFF) + 40) << std::hex << middle << " " << meeting;
    } else {
      EXPECT_EQ(middle, kGaugeFrame);
      EXPECT_EQ(meeting, kGaugeFrame);
    }
    X("xdotool key Pause");
    std::this_thread::sleep_for(300ms);
    X("xdotool key F12");
    std::this_thread::sleep_for(400ms);
    Signal(SIGTERM);
    ASSERT_EQ(WaitForExit(), 128 + SIGTERM);
    const auto passes = Lines("t.jsonl").size() - 1;
    const auto headless =
        Run("--headless --data data --keys r.keys --frames " + std::to_string(passes) +
            " --trace h.jsonl --screenshot h.png --gif h.gif");
    ASSERT_EQ(headless.status, 0) << headless.err;
    const auto game = Pixels("h.png");
    EXPECT_EQ(Pixels("veltribo-0001.png"), game) << "F12";
    EXPECT_EQ(Pixels("end.png"), game) << "--screenshot";
    EXPECT_EQ(ReadText("t.jsonl"), ReadText("h.jsonl"));
    EXPECT_EQ(ReadText("g.gif"), ReadText("h.gif"));
  }
}

TEST_F(Overlay, TheCardGoesAtTheFirstKeyPlayedAndF1BringsItBack) {
  const std::string w = Launch("--seed 5");
  ASSERT_FALSE(w.empty()) << "no window";
  X("xdotool windowfocus --sync " + w);
  std::this_thread::sleep_for(300ms);
  // Window keys leave it: the volume keys show their note beside it.
  X("xdotool key F9");
  std::this_thread::sleep_for(300ms);
  auto shot = Grab(w);
  ASSERT_TRUE(shot);
  EXPECT_GT(Card(*shot), 1000);
  EXPECT_GT(VolumeNote(*shot), 100) << "VOLUME 70";
  X("xdotool key Up");
  shot = GrabUntil(w, [&](const Capture& c) { return Card(c) == 0; });
  ASSERT_TRUE(shot);
  EXPECT_EQ(Card(*shot), 0) << "Up went to the game and took the card away";
  X("xdotool key F1");
  shot = GrabUntil(w, [&](const Capture& c) { return Card(c) > 1000; });
  ASSERT_TRUE(shot);
  EXPECT_GT(Card(*shot), 1000) << "F1";
  X("xdotool key F1");
  std::this_thread::sleep_for(2s);  // the volume note has gone by now too
  shot =
      GrabUntil(w, [&](const Capture& c) { return TextPixels(c, 0, 0, c.width, c.height) == 0; });
  ASSERT_TRUE(shot);
  EXPECT_EQ(TextPixels(*shot, 0, 0, shot->width, shot->height), 0);
  X("xdotool key Escape");
  EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(Overlay, AKeyScriptsFirstKeyTakesTheCardToo) {
  WriteText("k.keys", "35 up\n");
  const std::string w = Launch("--seed 5 --keys k.keys");
  ASSERT_FALSE(w.empty()) << "no window";
  auto shot = GrabUntil(w, [&](const Capture& c) { return Card(c) == 0; });
  ASSERT_TRUE(shot);
  EXPECT_EQ(Card(*shot), 0);
  X("xdotool windowfocus --sync " + w + " key Escape");
  EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(Overlay, TheWindowsIconIsTheShipOfItsDataFolder) {
  if (!Have("xprop")) GTEST_SKIP() << "needs xprop";
  const std::string w = Launch("--seed 5");
  ASSERT_FALSE(w.empty()) << "no window";
  // _NET_WM_ICON: width, height, then a 0xAARRGGBB number a pixel. The icon is
  // set once the run is prepared, which a slow machine does after the window shows.
  std::string text;
  for (int i = 0; i < 100 && text.rfind("_NET_WM_ICON = ", 0) != 0; ++i) {
    if (i) std::this_thread::sleep_for(100ms);
    text = Shell(server_->env() + "xprop -id " + w + " -notype -f _NET_WM_ICON 32c _NET_WM_ICON");
  }
  ASSERT_EQ(text.rfind("_NET_WM_ICON = ", 0), 0u) << text;
  std::replace(text.begin(), text.end(), ',', ' ');
  std::istringstream in(text.substr(15));
  std::vector<std::uint32_t> icon;
  for (std::uint64_t v; in >> v;) icon.push_back(static_cast<std::uint32_t>(v));
  const std::string strip = ReadText("data/earths.ani");
  const auto want = ShipIcon(std::vector<std::uint8_t>(strip.begin(), strip.end()), 64);
  ASSERT_TRUE(want);
  ASSERT_EQ(icon.size(), 2 + want->size());
  EXPECT_EQ(icon[0], 64u);
  EXPECT_EQ(icon[1], 64u);
  EXPECT_TRUE(std::equal(want->begin(), want->end(), icon.begin() + 2));
  X("xdotool windowfocus --sync " + w + " key Escape");
  EXPECT_EQ(WaitForExit(), 0);
}

}  // namespace
}  // namespace veltribo::testing
