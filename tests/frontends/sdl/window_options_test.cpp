// The options screen in the window under a real X server: opened from the
// card's menu by keys and by a click, its choices taking effect at once; the
// overlay's letters at the text size in force.
#include <set>

#include "formats/palette.h"
#include "window_support.h"

namespace veltribo::testing {
namespace {

constexpr std::uint32_t kOverlayText = 0xFFE070;

class Options : public WindowTest {
 protected:
  std::string Focused(const std::string& args) {
    const std::string w = Launch(args);
    if (!w.empty()) X("xdotool windowfocus --sync " + w);
    std::this_thread::sleep_for(300ms);
    return w;
  }
  void Keys(const std::string& w, const std::string& keys) {
    X("xdotool windowfocus --sync " + w + " key --delay 30 " + keys);
  }
  void ClickAt(const std::string& w, int x, int y) {
    X("xdotool mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y) +
      " click 1");
  }
  // The height of the first line of the overlay's text at the top left: its
  // first letter is one of the font's full height.
  static int LetterHeight(const Capture& c) {
    const auto textRow = [&](int y) {
      for (int x = 0; x < c.width / 2; ++x)
        if (c.At(x, y) == kOverlayText) return true;
      return false;
    };
    int y = 0;
    while (y < c.height && !textRow(y)) ++y;
    int h = 0;
    while (y + h < c.height && textRow(y + h)) ++h;
    return h;
  }
  static int TextIn(const Capture& c, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < std::min(y1, c.height); ++y)
      for (int x = x0; x < std::min(x1, c.width); ++x) n += c.At(x, y) == kOverlayText;
    return n;
  }
  void EndWithEsc(const std::string& w) {
    X("xdotool windowfocus --sync " + w + " key Escape");
    ASSERT_EQ(WaitForExit(), 0);
  }
};

// Letters are 14 pixels high in a 640x480 window (twice the font's 7), and
// the screen's choices change the window as they are made.
TEST_F(Options, OpenedFromTheCardEachChoiceTakesEffectAtOnce) {
  std::set<std::uint32_t> palette;
  for (const auto& c : DefaultPalette())
    palette.insert((std::uint32_t{c.r} << 16) | (c.g << 8) | c.b);
  WriteText("settings.conf", "# mine\nscale = 2\n");
  std::string w = Focused("--seed 5 --config settings.conf");
  ASSERT_FALSE(w.empty()) << "no window";
  auto shot = GrabUntil(w, [](const Capture& c) { return LetterHeight(c) > 0; });
  ASSERT_TRUE(shot);
  EXPECT_EQ(LetterHeight(*shot), 14) << "the card at 640x480";
  // F1 takes the card, F1 again holds the flight on the card's menu.
  Keys(w, "F1 F1 Down Return");
  // The options screen is taller than the card: it covers the ship.
  shot = GrabUntil(w, [](const Capture& c) { return TextIn(c, 0, 300, 320, 420) > 50; });
  ASSERT_TRUE(shot);
  EXPECT_GT(TextIn(*shot, 0, 300, 320, 420), 50) << "the options screen";
  // TEXT SIZE, the eighth item: 1X.
  Keys(w, "Down Down Down Down Down Down Down Right");
  shot = GrabUntil(w, [](const Capture& c) { return LetterHeight(c) == 7; });
  ASSERT_TRUE(shot);
  EXPECT_EQ(LetterHeight(*shot), 7) << "text size 1x";
  // SCALE, four up: 3x, a window of 960x720.
  Keys(w, "Up Up Up Up Right");
  shot = GrabUntil(w, [](const Capture& c) { return c.width == 960; });
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 960);
  EXPECT_EQ(shot->height, 720);
  // LOOK, two down: smooth blends the picture's pixels (right of the panel).
  const auto blended = [&](const Capture& c) {
    int n = 0;
    for (int y = 150; y < c.height; ++y)
      for (int x = c.width * 2 / 3; x < c.width; ++x) n += palette.count(c.At(x, y)) == 0;
    return n;
  };
  EXPECT_EQ(blended(*shot), 0) << "sharp";
  Keys(w, "Down Down Right");
  // A look drawn by the GPU's renderer may make SDL open its window anew
  // (its title says the flight is held).
  std::string now;
  for (int i = 0; i < 50 && (now.empty() || now == w); ++i) {
    std::this_thread::sleep_for(100ms);
    now = Shell(server_->env() + "xdotool search --name '^veltribo' 2>/dev/null | tail -1");
  }
  w = now.empty() ? w : now;
  shot = GrabUntil(w, [&](const Capture& c) { return blended(c) > 100; });
  ASSERT_TRUE(shot);
  EXPECT_GT(blended(*shot), 100) << "smooth";
  // CHIP, four down: the fast core heard, the audio opened anew; then SAVE,
  // eight down, says so at the bottom left.
  Keys(w, "Down Down Down Down Return Down Down Down Down Down Down Down Down Return");
  shot = GrabUntil(w, [](const Capture& c) { return TextIn(c, 0, 640, 480, 720) > 20; });
  ASSERT_TRUE(shot);
  EXPECT_GT(TextIn(*shot, 0, 640, 480, 720), 20) << "the note of the save";
  EXPECT_EQ(ReadText("settings.conf").substr(0, 7), "# mine\n") << "the player's own lines kept";
  // Back to the card, and to the flight.
  Keys(w, "Escape Escape");
  shot = GrabUntil(w, [](const Capture& c) { return LetterHeight(c) == 0; });
  ASSERT_TRUE(shot);
  EXPECT_EQ(LetterHeight(*shot), 0) << "the flight goes on without the card";
  EndWithEsc(w);
}

// A click on the card's menu opens the options, a click on an item turns it.
TEST_F(Options, AClickChoosesOnTheMenuAndOnTheScreen) {
  const std::string w = Focused("--seed 5 --scale 2");
  ASSERT_FALSE(w.empty()) << "no window";
  Keys(w, "F1 F1");
  // At 2x: the panel's margin 8, its pad 6, 18 a line; OPTIONS is its 12th
  // line (the card's nine, a blank one, KEPT FLIGHTS).
  const auto lineY = [](int line) { return 8 + 6 + line * 18 + 7; };
  std::this_thread::sleep_for(400ms);
  ClickAt(w, 60, lineY(11));
  auto shot = GrabUntil(w, [](const Capture& c) { return TextIn(c, 0, 300, 320, 420) > 50; });
  ASSERT_TRUE(shot);
  EXPECT_GT(TextIn(*shot, 0, 300, 320, 420), 50) << "the options screen";
  // TEXT SIZE is the options' line 2 + 7.
  ClickAt(w, 60, lineY(9));
  shot = GrabUntil(w, [](const Capture& c) { return LetterHeight(c) == 7; });
  ASSERT_TRUE(shot);
  EXPECT_EQ(LetterHeight(*shot), 7) << "text size 1x";
  Keys(w, "Escape Escape");
  EndWithEsc(w);
}

}  // namespace
}  // namespace veltribo::testing
