// The window's overlay without a display: where it goes at every size, the
// font it is drawn in; the volume keys; the key bindings; the icon's pixels.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "formats/image_file.h"
#include "formats/key_names.h"
#include "formats/palette.h"
#include "frontends/shell/key_bindings.h"
#include "frontends/shell/overlay_card.h"
#include "frontends/shell/ship_icon.h"
#include "frontends/shell/volume_knob.h"
#include "platform/services.h"

namespace veltribo {
namespace {

bool Overlaps(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(OverlayPlace, InsideThePictureClearOfTheShipAndOfEachOtherAtEverySize) {
  const OverlayImage card = TextPanel(ControlsCard()), paused = TextPanel({"PAUSED"}),
                     volume = TextPanel({"VOLUME 100"});
  struct Case {
    int width, height;
    bool wholeMultiples;
    int scale;  // of every piece; 0: too small for the card
  };
  const Case cases[] = {
      {320, 240, false, 1},   {640, 480, false, 2},   {960, 720, false, 2},
      {1280, 1024, false, 2}, {1920, 1080, false, 3}, {3840, 2160, false, 6},
      {1200, 600, false, 2},  {1000, 1000, true, 2},  {160, 120, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const PixelRect picture = PresentationRect(c.width, c.height, c.wholeMultiples);
    const PixelRect ship = ShipArea(picture);
    // The ship's own 16x16 pixels at the screen's middle are inside the area.
    EXPECT_LE(ship.x, picture.x + 152 * picture.w / 320);
    EXPECT_GE(ship.x + ship.w, picture.x + 168 * picture.w / 320);
    EXPECT_LE(ship.y, picture.y + 92 * picture.h / 200);
    EXPECT_GE(ship.y + ship.h, picture.y + 108 * picture.h / 200);
    std::vector<PixelRect> placed;
    for (const auto& [image, anchor] :
         {std::pair{&card, Anchor::kTopLeft}, std::pair{&paused, Anchor::kTopRight},
          std::pair{&volume, Anchor::kBottomLeft}}) {
      const OverlayPlace place = PlaceOverlay(picture, image->width, image->height, anchor, 0,
                                              false, placed.empty() ? PixelRect{} : placed[0]);
      if (image == &card) {
        EXPECT_EQ(place.scale, c.scale);
      }
      if (place.scale == 0) continue;
      EXPECT_EQ(place.rect.w, image->width * place.scale);
      EXPECT_EQ(place.rect.h, image->height * place.scale);
      EXPECT_GE(place.rect.x, picture.x);
      EXPECT_GE(place.rect.y, picture.y);
      EXPECT_LE(place.rect.x + place.rect.w, picture.x + picture.w);
      EXPECT_LE(place.rect.y + place.rect.h, picture.y + picture.h);
      EXPECT_FALSE(Overlaps(place.rect, ship));
      for (const auto& other : placed) EXPECT_FALSE(Overlaps(place.rect, other));
      placed.push_back(place.rect);
    }
  }
}

// The keys the settings file binds are listed where the window has room:
// a few, from 640x480 on; the smallest window shows the card without them.
TEST(OverlayPlace, TheCardListsTheBoundKeysWhereTheyFit) {
  std::vector<std::pair<std::string, std::string>> bound;
  for (const char* key : {"w", "a", "s", "d", "q", "e", "z"}) bound.emplace_back(key, "up");
  const std::vector<std::string> lines = ControlsCard(bound);
  ASSERT_EQ(lines.size(), ControlsCard().size() + 7);
  EXPECT_EQ(lines[ControlsCard().size()], "w            ALSO UP");
  EXPECT_EQ(lines.back(), "AND 1 MORE KEYS OF THE SETTINGS");
  const OverlayImage full = TextPanel(lines), plain = TextPanel(ControlsCard());
  auto scale = [](const OverlayImage& card, int w, int h) {
    return PlaceOverlay(PresentationRect(w, h, false), card.width, card.height, Anchor::kTopLeft)
        .scale;
  };
  EXPECT_EQ(scale(full, 640, 480), 1);
  EXPECT_EQ(scale(full, 320, 240), 0);
  EXPECT_EQ(scale(plain, 320, 240), 1);
}

// The text size in the frontend's own pixels (CSS pixels on the page) times
// the device's pixel ratio: unset, letters of at least 14 of them, more on a
// large picture; a phone's page as large as a desktop's window of its size.
TEST(TextScale, IsTheSizeInForceTimesThePixelRatio) {
  const struct {
    int width, height;  // the stage, in device pixels
    double ratio;
    std::optional<int> size;
    int scale;
  } cases[] = {
      {640, 480, 1, std::nullopt, 2},
      {1920, 1080, 1, std::nullopt, 3},
      {3840, 2160, 1, std::nullopt, 6},
      {320, 240, 1, std::nullopt, 2},
      {1170, 2532, 3, std::nullopt, 6},  // a 390x844 phone
      {1920, 1080, 2, std::nullopt, 4},  // a 960x540 page on a 2x screen
      {640, 480, 1, 1, 1},
      {640, 480, 1, 4, 4},
      {1170, 2532, 3, 1, 3},
      {1170, 2532, 2.625, 2, 5},
      {640, 480, 1, 9, 4},  // 1..4 only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                 std::to_string(c.ratio));
    EXPECT_EQ(TextScale(PresentationRect(c.width, c.height, false), c.size, c.ratio), c.scale);
  }
  // On the phone, PAUSED is 14 CSS pixels high, and the card takes a smaller
  // size than that to stay clear of the ship (the picture is 1170x877).
  const PixelRect phone = PresentationRect(1170, 2532, false);
  const int most = TextScale(phone, std::nullopt, 3);
  const OverlayImage paused = TextPanel(kPausedMark), card = TextPanel(ControlsCard());
  EXPECT_EQ(PlaceOverlay(phone, paused.width, paused.height, Anchor::kTopRight, most).scale *
                kGlyphHeight / 3.0,
            14);
  const OverlayPlace placed = PlaceOverlay(phone, card.width, card.height, Anchor::kTopLeft, most);
  EXPECT_GT(placed.scale, 0);
  EXPECT_LT(placed.scale, most);
  EXPECT_EQ(PlaceOverlay(phone, card.width, card.height, Anchor::kTopLeft, most, true).scale, 4)
      << "over the ship (a menu holds the game): only the picture's width bounds it";
}

TEST(CardOfControls, ShownUntilTheFirstKeyAndAsF1Says) {
  CardOfControls card;
  EXPECT_TRUE(card.shown());
  EXPECT_TRUE(card.GameGotKey()) << "the first key takes it away";
  EXPECT_FALSE(card.shown());
  card.Toggle();
  EXPECT_FALSE(card.GameGotKey()) << "a later key leaves what F1 showed";
  EXPECT_TRUE(card.shown());
  // Hidden by F1 before any key: the first key then has nothing to take.
  CardOfControls hidden;
  hidden.Toggle();
  EXPECT_FALSE(hidden.GameGotKey());
  hidden.Toggle();
  EXPECT_TRUE(hidden.shown());
}

// Letters as they are given: a note names the file as it is named.
TEST(OverlayText, EachLetterOnItsCellOverTheBackdrop) {
  const std::vector<std::string> lines = {"F1", "SAVED veltribo-0001.png"};
  const OverlayImage panel = TextPanel(lines);
  // Three pixels of backdrop around two lines of 6x9 cells, less the last
  // cell's spacing.
  ASSERT_EQ(panel.width, 3 + 22 * 6 + 5 + 3);
  ASSERT_EQ(panel.height, 3 + 9 + 7 + 3);
  for (int y = 0; y < panel.height; ++y)
    for (int x = 0; x < panel.width; ++x) {
      const int col = (x - 3) / kCellWidth, row = (y - 3) / kCellHeight;
      const int gx = (x - 3) % kCellWidth, gy = (y - 3) % kCellHeight;
      const bool inGlyph = x >= 3 && y >= 3 && row < 2 &&
                           col < static_cast<int>(lines[row].size()) && gx < kGlyphWidth &&
                           gy < kGlyphHeight;
      const bool lit = inGlyph && GlyphPixel(lines[row][col], gx, gy);
      ASSERT_EQ(panel.At(x, y), lit ? OverlayImage::kText : OverlayImage::kBackdrop)
          << x << "," << y;
    }
  // Which are not the capitals': the lower-case file name is not upper-cased.
  EXPECT_NE(panel.pixels, TextPanel({"F1", "SAVED VELTRIBO-0001.PNG"}).pixels);
  // A bound key keeps its case, as the settings file has it.
  EXPECT_EQ(ControlsCard({{"W", "left"}}).back(), "W            ALSO LEFT");
  for (const auto& line : ControlsCard({{"w", "up"}, {"ctrl-left", "esc"}, {"0x20", "down"}}))
    for (char c : line) EXPECT_TRUE(FontHas(c)) << "'" << c << "' in " << line;
  for (char c : std::string("PAUSED MUTED VOLUME 0123456789")) EXPECT_TRUE(FontHas(c)) << c;
}

TEST(VolumeKnob, StepsByTenthsOnTheirGridAndMutesWithoutForgettingTheLevel) {
  VolumeKnob knob(75);
  struct Step {
    void (VolumeKnob::*key)();
    int level, heard;
  };
  const Step steps[] = {
      {&VolumeKnob::Quieter, 70, 70},    {&VolumeKnob::Quieter, 60, 60},
      {&VolumeKnob::Louder, 70, 70},     {&VolumeKnob::ToggleMute, 70, 0},
      {&VolumeKnob::ToggleMute, 70, 70}, {&VolumeKnob::ToggleMute, 70, 0},
      {&VolumeKnob::Louder, 80, 80},  // a step unmutes
  };
  for (const auto& s : steps) {
    (knob.*s.key)();
    EXPECT_EQ(knob.level(), s.level);
    EXPECT_EQ(knob.heard(), s.heard);
  }
  VolumeKnob top(100), bottom(4);
  top.Louder();
  bottom.Quieter();
  EXPECT_EQ(top.level(), 100);
  EXPECT_EQ(bottom.level(), 0);
  bottom.Quieter();
  EXPECT_EQ(bottom.level(), 0);
  EXPECT_EQ(VolumeKnob(250).level(), 100);
}

TEST(BoundKey, ABoundKeyIsTheGamesKeyEveryOtherItself) {
  const std::vector<KeyBinding> bindings = {{"w", keys::kUp}, {" ", keys::kDown}};
  EXPECT_EQ(BoundKey(bindings, "w"), keys::kUp);
  EXPECT_EQ(BoundKey(bindings, " "), keys::kDown);
  EXPECT_EQ(BoundKey(bindings, "W"), "W");
  EXPECT_EQ(BoundKey(bindings, keys::kUp), keys::kUp);
  EXPECT_EQ(BoundKey({}, "w"), "w");
}

TEST(ShipIcon, FrameOneOfTheShippedShipInWholeSquaresWithClearSpaceAround) {
  std::ifstream in(VELTRIBO_DATA_DIR "/earths.ani", std::ios::binary);
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  const auto parsed = ParseImageFile(file);
  ASSERT_TRUE(parsed) << parsed.message();
  const ImageFileView* strip = &*parsed;
  const auto icon = ShipIcon(file, 64);
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->size(), 64u * 64u);
  int clear = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const std::uint8_t index =
          strip->pixels[static_cast<std::size_t>(y / 4) * strip->width + x / 4];
      const Rgb& c = DefaultPalette()[index];
      const std::uint32_t want =
          index == 0 ? 0u
                     : 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
      ASSERT_EQ((*icon)[static_cast<std::size_t>(y) * 64 + x], want) << x << "," << y;
      clear += index == 0;
    }
  EXPECT_GT(clear, 0);
  EXPECT_LT(clear, 64 * 64);
  // Not a ship strip, not a whole size, not an image file.
  EXPECT_FALSE(ShipIcon(file, 40));
  EXPECT_FALSE(ShipIcon(std::span(file).first(20), 64));
  std::ifstream planet(VELTRIBO_DATA_DIR "/dglibi.put", std::ios::binary);
  const std::vector<std::uint8_t> other{std::istreambuf_iterator<char>(planet), {}};
  EXPECT_FALSE(ShipIcon(other, 64));
}

}  // namespace
}  // namespace veltribo
