// The overlay's letters as the window draws them into its surface: their
// height in screen pixels at the text size in force, for a few window sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frontends/sdl/overlay.h"
#include "frontends/shell/presentation.h"

namespace veltribo {
namespace {

constexpr std::uint32_t kText = 0xFFFFE070;

struct Drawn {
  int width, height;
  std::vector<std::uint32_t> pixels;
  bool TextRow(int y, int x0, int x1) const {
    for (int x = x0; x < x1; ++x)
      if (pixels[static_cast<std::size_t>(y) * width + x] == kText) return true;
    return false;
  }
  // The height of the first line of text between columns x0 and x1: the
  // first letter of each piece is of the font's full height.
  int LetterHeight(int x0, int x1) const {
    int y = 0;
    while (y < height && !TextRow(y, x0, x1)) ++y;
    int h = 0;
    while (y + h < height && TextRow(y + h, x0, x1)) ++h;
    return h;
  }
};

Drawn Draw(int width, int height, const SessionOverlay& shown) {
  Overlay overlay(nullptr, {});
  overlay.Show(shown);
  Drawn d{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  overlay.DrawInto(reinterpret_cast<std::uint8_t*>(d.pixels.data()), width * 4, kText,
                   PresentationRect(width, height, false));
  return d;
}

TEST(OverlaySize, LettersAreAtTheTextSizeInForceInScreenPixels) {
  const struct {
    int width, height;
    std::optional<int> size;
    int card, paused;  // the letters' height
  } cases[] = {
      // Unset: at least 14 pixels, more on large windows.
      {640, 480, std::nullopt, 14, 14},
      {1920, 1080, std::nullopt, 21, 21},
      {960, 720, std::nullopt, 14, 14},
      // Chosen: 1x to 4x, the card smaller where it must be to stay clear of the ship.
      {640, 480, 1, 7, 7},
      {1920, 1080, 2, 14, 14},
      {1920, 1080, 4, 28, 28},
      {640, 480, 4, 14, 21},  // PAUSED too, clear of the card
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                 std::to_string(c.size.value_or(0)));
    const SessionOverlay shown{.card = true, .paused = true, .textSize = c.size};
    const Drawn d = Draw(c.width, c.height, shown);
    EXPECT_EQ(d.LetterHeight(0, c.width / 2), c.card) << "the card";
    EXPECT_EQ(d.LetterHeight(c.width * 3 / 4, c.width), c.paused) << "PAUSED";
  }
}

// A menu holds the game: the options screen takes the size in force even
// where it covers the ship.
TEST(OverlaySize, TheOptionsScreenMayCoverTheShip) {
  SessionOverlay shown{.card = true, .options = true, .textSize = 2};
  shown.list = true;
  for (int i = 0; i < 22; ++i) shown.menu.push_back("U OPTION LINE " + std::to_string(i));
  const Drawn d = Draw(640, 480, shown);
  EXPECT_EQ(d.LetterHeight(0, 320), 14);
  EXPECT_TRUE(d.TextRow(240, 0, 320)) << "over the ship's rows";
}

}  // namespace
}  // namespace veltribo
