#include "img/art.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "formats/data_files.h"
#include "formats/palette.h"
#include "img/pixel_text.h"
#include "io/png_io.h"
#include "support/scratch_folder.h"

namespace veltribo::art {
namespace {

namespace fs = std::filesystem;

// Each image file of the game and its source in assets/: its name and .txt.
struct Asset {
  std::string dataFile;
  std::string source;
};
const std::vector<Asset> kAssets = [] {
  std::vector<Asset> assets;
  for (const char* name : kImageFiles) assets.push_back({name, std::string(name) + ".txt"});
  return assets;
}();

Picture Source(const Asset& asset) {
  auto picture = LoadSource(std::string(VELTRIBO_SOURCE_DIR "/assets/") + asset.source);
  EXPECT_TRUE(picture) << (picture ? "" : picture.message());
  return picture ? *picture : Picture{};
}

struct ToolRun {
  int status;
  std::string errors;
};

// Runs the real tool; stderr is captured.
ToolRun Tool(const std::string& arguments, const fs::path& dir) {
  const fs::path log = dir / "stderr.txt";
  const std::string command =
      std::string("'") + VELTRIBO_IMG_TOOL + "' " + arguments + " 2>'" + log.string() + "'";
  const int raw = std::system(command.c_str());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  fs::remove(log);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

TEST(Art, EverySourcePacksAndUnpacksLosslessly) {
  const testing::ScratchFolder dir("veltribo-art");
  for (const Asset& asset : kAssets) {
    const Picture source = Source(asset);
    const auto direct = UnpackMemoryImage(PackMemoryImage(source));
    ASSERT_TRUE(direct) << direct.message();
    EXPECT_EQ(*direct, source) << asset.source;

    // Through the tool and a PNG, as a person editing in a paint program would.
    const fs::path packed = dir / asset.dataFile,
                   png = dir / (std::string(asset.dataFile) + ".png");
    const std::string src = std::string(VELTRIBO_SOURCE_DIR "/assets/") + asset.source;
    ASSERT_EQ(Tool("pack '" + src + "' " + Quoted(packed), dir).status, 0) << asset.source;
    ASSERT_EQ(Tool("unpack " + Quoted(packed) + " " + Quoted(png), dir).status, 0);
    const auto image = ReadIndexedPng(png.string());
    ASSERT_TRUE(image) << image.message();
    EXPECT_EQ((Picture{image->width, image->height, image->pixels}), source) << asset.source;
    const fs::path again = dir / ("again_" + std::string(asset.dataFile));
    ASSERT_EQ(
        Tool("pack --role " + std::string(asset.dataFile) + " " + Quoted(png) + " " + Quoted(again),
             dir)
            .status,
        0);
    EXPECT_EQ(fs::file_size(again), fs::file_size(packed));
  }
}

TEST(Art, GeneratedDataFilesMatchTheirSourcesAndLimits) {
  for (const Asset& asset : kAssets) {
    const auto bytes = ReadWholeFile(std::string(VELTRIBO_DATA_DIR "/") + asset.dataFile);
    ASSERT_TRUE(bytes) << bytes.message();
    EXPECT_EQ((*bytes)[0], 0xFD);
    const auto picture = UnpackMemoryImage(*bytes);
    ASSERT_TRUE(picture) << asset.dataFile << ": " << picture.message();
    EXPECT_EQ(*picture, Source(asset)) << asset.dataFile << " is stale or differs from its source";
    EXPECT_TRUE(CheckImageRole(*FindRole(asset.dataFile), picture->width, picture->height));
    EXPECT_EQ(bytes->size(), 7u + 4u + picture->pixels.size());
  }
}

TEST(Art, PicturesKeepTheLayoutTheGameExpects) {
  for (const Asset& asset : kAssets) {
    const Picture p = Source(asset);
    const Role& role = *FindRole(asset.dataFile);
    if (role.strip) {
      // Frames 9..14 are never shown and repeat 1..6; every shown frame has a ship in it
      // and a black border column so neighbouring frames never touch.
      for (int k = 1; k <= 8; ++k) {
        int lit = 0;
        for (int y = 0; y < kFrameSize; ++y)
          for (int x = 0; x < kFrameSize; ++x) lit += p.At(16 * (k - 1) + x, y) != 0;
        EXPECT_GT(lit, 40) << asset.dataFile << " frame " << k;
      }
      for (int k = 9; k <= 14; ++k)
        for (int y = 0; y < kFrameSize; ++y)
          for (int x = 0; x < kFrameSize; ++x)
            ASSERT_EQ(p.At(16 * (k - 1) + x, y), p.At(16 * (k - 9) + x, y))
                << asset.dataFile << " frame " << k;
    }
  }
  // The body the ships bounce off covers the disc around (30, 25) that a ship's
  // edge reaches at contact (centre distance 32, half a ship 8), and no more.
  const Picture body = Source(kAssets[2]);
  int inside = 0, filled = 0;
  for (int y = 0; y < body.height; ++y)
    for (int x = 0; x < body.width; ++x) {
      const double d = std::hypot(x + 0.5 - 30, y + 0.5 - 25);
      if (d < 22) {
        ++inside;
        filled += body.At(x, y) != 0;
      }
    }
  EXPECT_EQ(filled, inside);
}

TEST(Art, WorldSpritesLeaveNoTrailWhenTheyScroll) {
  // A world sprite is put again every pass but never erased while it stays on
  // the screen, and it moves up to two pixels a pass on each axis: whatever it
  // holds in its two outermost rows and columns would be left behind as a trail.
  for (const Asset& asset : kAssets) {
    if (FindRole(asset.dataFile)->strip) continue;
    const Picture p = Source(asset);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const bool edge = x < 2 || y < 2 || x >= p.width - 2 || y >= p.height - 2;
        if (edge) {
          ASSERT_EQ(p.At(x, y), 0) << asset.dataFile << " at " << x << "," << y;
        }
      }
  }
}

TEST(Art, TheTwoShipsUseDifferentColours) {
  std::vector<bool> ship(256), foe(256);
  const Picture a = Source(kAssets[0]), b = Source(kAssets[1]);
  for (auto c : a.pixels) ship[c] = true;
  for (auto c : b.pixels) foe[c] = true;
  for (int c = 1; c < 256; ++c) EXPECT_FALSE(ship[c] && foe[c]) << "both ships use colour " << c;
  // Nor do they use the colours the game draws around them: stars, rings, shots, gauge.
  for (int c : {148, 105, 30, 53, 54, 80, 100})
    EXPECT_FALSE(ship[c] || foe[c]) << "a ship uses game colour " << c;
}

TEST(ArtTool, RefusesBadInputAndWritesNothing) {
  const testing::ScratchFolder dir("veltribo-art");
  const std::string text = "veltribo-pixels 1\ncolour . 0\ncolour x 40\n";
  auto grid = [](int w, int h, char c) {
    std::string rows;
    for (int y = 0; y < h; ++y) rows += std::string(static_cast<std::size_t>(w), c) + "\n";
    return rows;
  };
  WriteText(dir / "small.txt", text + "size 16 16\nblock 0 0\n" + grid(16, 16, 'x') + "end\n");
  WriteText(dir / "wide.txt", text + "size 62 10\nblock 0 0\n" + grid(62, 10, '.') + "end\n");
  WriteText(dir / "index.txt", "veltribo-pixels 1\nsize 1 1\ncolour a 256\nblock 0 0\na\nend\n");
  WriteText(dir / "legend.txt", text + "size 2 1\nblock 0 0\nxq\nend\n");
  WriteText(dir / "hole.txt", text + "size 2 2\nblock 0 0\nxx\nend\n");
  WriteText(dir / "garbage.txt", "just some words\n");
  {
    // A PNG whose palette was changed at an index the picture uses, and one
    // where the change is at an index it does not use.
    Palette moved = DefaultPalette();
    moved[40] = Rgb{1, 2, 3};
    const std::vector<std::uint8_t> uses40 = {0, 40, 40, 0};
    ASSERT_TRUE(WriteIndexedPng((dir / "moved.png").string(), 2, 2, uses40, moved));
    moved[40] = DefaultPalette()[40];
    moved[200] = Rgb{1, 2, 3};
    ASSERT_TRUE(WriteIndexedPng((dir / "unused.png").string(), 2, 2, uses40, moved));
  }
  auto file = [&](const std::string& name, std::vector<std::uint8_t> bytes) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  file("short.put", {0xFD, 0, 0, 0});
  file("cut.put", {0xFD, 0, 0, 0, 0, 12, 0, 16, 0, 1, 0, 5});
  file("odd.put", {0xFD, 0, 0, 0, 0, 5, 0, 12, 0, 1, 0, 7});
  file("thin.put", {0xFD, 0, 0, 0, 0, 6, 0, 24, 0, 1, 0, 7, 7});  // 3x1 needs 7 body bytes
  file("narrow.put", {0xFD, 0, 0, 0, 0, 4, 0, 0, 0, 5, 0});       // 0x5
  file("flat.put", {0xFD, 0, 0, 0, 0, 4, 0, 24, 0, 0, 0});        // 3x0
  // One byte more than the largest image file: read no further than that.
  file("long.put", std::vector<std::uint8_t>(7 + 65535 + 1, 0xFD));

  struct Case {
    std::string arguments;  // {d} is the scratch folder
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"pack {d}/small.txt {d}/earths.ani", 1, "must be exactly 224x16"},
      {"pack {d}/small.txt {d}/out.ani --role dglf.ani", 1, "must be exactly 224x16"},
      {"pack {d}/wide.txt {d}/dglibi.put", 1, "may be at most 61x50"},
      {"pack {d}/wide.txt {d}/dgbisc.put", 0, ""},
      {"pack {d}/index.txt {d}/dgbisc.put", 1, "colour 256 is outside the palette"},
      {"pack {d}/legend.txt {d}/dgbisc.put", 1, "'q' in column 2 has no colour"},
      {"pack {d}/hole.txt {d}/dgbisc.put", 1, "pixel (0, 1) is not drawn"},
      {"pack {d}/garbage.txt {d}/dgbisc.put", 1, "not a PNG file and not a veltribo-pixels"},
      {"pack {d}/moved.png {d}/dgbisc.put", 1, "outside the game's palette"},
      {"pack {d}/unused.png {d}/dgbisc.put", 0, ""},
      {"pack {d}/missing.png {d}/dgbisc.put", 1, "missing.png: No such file or directory"},
      {"pack {d}/small.txt {d}/picture.bin", 2, "no role for \"picture.bin\""},
      {"pack {d}/small.txt {d}/nowhere/dgbisc.put", 1, "nowhere does not exist"},
      {"unpack {d}/short.put {d}/out.png", 1, "shorter than the 7-byte header"},
      {"pack {d}/small.txt {d}/small.txt --role free", 1,
       "small.txt: it is also an input (read by this command)"},
      {"unpack {d}/out.png {d}/out.png", 1, "out.png: it is also an input"},
      {"unpack {d}/cut.put {d}/out.png", 1, "body of 12 bytes but only 5 follow"},
      {"unpack {d}/odd.put {d}/out.png", 1, "not a whole number of pixels"},
      {"unpack {d}/thin.put {d}/out.png", 1, "needs 7 body bytes but the body has 6"},
      {"unpack {d}/narrow.put {d}/out.png", 1, "the image block is empty (0x5)"},
      {"unpack {d}/flat.put {d}/out.png", 1, "the image block is empty (3x0)"},
      {"unpack {d}/missing.put {d}/out.png", 1, "missing.put: No such file or directory"},
      {"unpack /dev/zero {d}/out.png", 1, "/dev/zero: neither a file nor a pipe"},
      {"unpack {d}/long.put {d}/out.png", 1, "long.put: longer than 65542 bytes"},
      {"sheet {d} {d}/out.png", 1, "earths.ani: not a valid image file: only 6 bytes"},
      {"frobnicate", 2, "unknown command"},
      // A size that is no int is named as given, not as the 0 it once became.
      {"icon {d}/earths.ani 99999999999 {d}/out.png", 1,
       "the icon size is a whole number, not '99999999999'"},
      {"icon {d}/earths.ani 16px {d}/out.png", 1, "the icon size is a whole number, not '16px'"},
  };
  for (const Case& c : cases) {
    std::string arguments = c.arguments;
    for (std::size_t at; (at = arguments.find("{d}")) != std::string::npos;)
      arguments.replace(at, 3, Quoted(dir));
    // An output left from before must survive a failed run untouched.
    for (const char* name : {"earths.ani", "dglibi.put", "dgbisc.put", "out.png", "out.ani"})
      WriteText(dir / name, "before");
    const ToolRun run = Tool(arguments, dir);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.errors;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.arguments << "\n" << run.errors;
    if (c.status != 0) {
      for (const char* name : {"earths.ani", "dglibi.put", "dgbisc.put", "out.png", "out.ani"}) {
        std::ifstream in(dir / name);
        std::string content;
        std::getline(in, content);
        EXPECT_EQ(content, "before") << c.arguments << " changed " << name;
      }
    }
    for (const auto& entry : fs::directory_iterator(dir))
      EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
          << c.arguments << " left " << entry.path();
  }
}

// What image editors save: a palette reordered or trimmed, or no palette at
// all. Every pixel is matched to the default palette by its colour; a colour
// the default palette holds twice (black, white) can no longer say which
// index it was, so it takes the lower one. A colour the palette does not hold
// is refused, naming the pixel and the colour.
TEST(ArtTool, TakesWhatImageEditorsSave) {
  const testing::ScratchFolder scratch("veltribo-art");
  const fs::path& dir = scratch.path();
  const Palette& standard = DefaultPalette();
  // A 3x2 picture using black at index 16 (black also sits at 0), white at
  // 31 (also at 15), and two colours found once.
  const std::vector<std::uint8_t> original = {16, 40, 31, 40, 7, 16};
  const std::vector<std::uint8_t> lowest = {0, 40, 15, 40, 7, 0};
  ASSERT_TRUE(WriteIndexedPng((dir / "original.png").string(), 3, 2, original, standard));
  ASSERT_TRUE(WriteIndexedPng((dir / "lowest.png").string(), 3, 2, lowest, standard));

  auto writePng = [&](const std::string& name, png_uint_32 format,
                      const std::vector<std::uint8_t>& bytes,
                      const std::vector<std::uint8_t>& colourMap = {}) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 3;
    image.height = 2;
    image.format = format;
    image.colormap_entries = static_cast<png_uint_32>(colourMap.size() / 3);
    ASSERT_TRUE(png_image_write_to_file(&image, (dir / name).c_str(), 0, bytes.data(), 0,
                                        colourMap.empty() ? nullptr : colourMap.data()))
        << name << ": " << image.message;
  };
  auto rgb = [&](std::uint8_t index) {
    return std::vector<std::uint8_t>{standard[index].r, standard[index].g, standard[index].b};
  };
  auto join = [](std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  {
    // The whole palette back to front.
    Palette reversed;
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 256; ++i)
      reversed[static_cast<std::size_t>(i)] = standard[static_cast<std::size_t>(255 - i)];
    for (auto p : original) pixels.push_back(static_cast<std::uint8_t>(255 - p));
    ASSERT_TRUE(WriteIndexedPng((dir / "reordered.png").string(), 3, 2, pixels, reversed));
  }
  // Only the four colours used, in the order first seen.
  writePng("trimmed.png", PNG_FORMAT_RGB_COLORMAP, {0, 1, 2, 1, 3, 0},
           join({rgb(16), rgb(40), rgb(31), rgb(7)}));
  const auto colours = join({rgb(16), rgb(40), rgb(31), rgb(40), rgb(7), rgb(16)});
  writePng("rgb.png", PNG_FORMAT_RGB, colours);
  std::vector<std::uint8_t> rgba;
  for (std::size_t i = 0; i < colours.size(); i += 3)
    rgba.insert(rgba.end(), {colours[i], colours[i + 1], colours[i + 2], 255});
  writePng("rgba.png", PNG_FORMAT_RGBA, rgba);
  auto off = colours;
  off[3 * 4 + 2] ^= 1;  // pixel (1, 1): one step of blue away
  writePng("off.png", PNG_FORMAT_RGB, off);
  auto clear = rgba;
  clear[4 * 2 + 3] = 0;  // pixel (2, 0) see-through
  writePng("clear.png", PNG_FORMAT_RGBA, clear);
  auto trimmedOff = join({rgb(16), rgb(40), rgb(31), {9, 9, 9}});
  writePng("trimmed-off.png", PNG_FORMAT_RGB_COLORMAP, {0, 1, 2, 1, 3, 0}, trimmedOff);

  ASSERT_EQ(
      Tool("pack " + Quoted(dir / "lowest.png") + " " + Quoted(dir / "want.put") + " --role free",
           dir)
          .status,
      0);
  const auto want = ReadWholeFile((dir / "want.put").string());
  ASSERT_TRUE(want);
  const std::string offText = "(" + std::to_string(standard[7].r) + ", " +
                              std::to_string(standard[7].g) + ", " +
                              std::to_string(standard[7].b ^ 1) + ")";
  const struct {
    const char* file;
    std::string message;  // empty: packs to the original's bytes
  } cases[] = {
      {"reordered.png", ""},
      {"trimmed.png", ""},
      {"rgb.png", ""},
      {"rgba.png", ""},
      {"off.png",
       "off.png: pixel (1, 1) has colour " + offText + ", which is outside the game's palette"},
      {"clear.png", "clear.png: pixel (2, 0) has colour (" + std::to_string(standard[31].r) + ", " +
                        std::to_string(standard[31].g) + ", " + std::to_string(standard[31].b) +
                        ", alpha 0), which is outside the game's palette"},
      {"trimmed-off.png", "trimmed-off.png: pixel (1, 1) has colour (9, 9, 9), which is outside"},
  };
  for (const auto& c : cases) {
    fs::remove(dir / "out.put");
    const ToolRun run =
        Tool("pack " + Quoted(dir / c.file) + " " + Quoted(dir / "out.put") + " --role free", dir);
    if (c.message.empty()) {
      EXPECT_EQ(run.status, 0) << c.file << "\n" << run.errors;
      const auto packed = ReadWholeFile((dir / "out.put").string());
      ASSERT_TRUE(packed) << c.file;
      EXPECT_EQ(*packed, *want) << c.file;
    } else {
      EXPECT_EQ(run.status, 1) << c.file;
      EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.file << "\n" << run.errors;
      EXPECT_FALSE(fs::exists(dir / "out.put")) << c.file;
    }
  }
  // A file in the default palette keeps its own indices: 16 stays 16, not 0.
  ASSERT_EQ(
      Tool("pack " + Quoted(dir / "original.png") + " " + Quoted(dir / "own.put") + " --role free",
           dir)
          .status,
      0);
  ASSERT_EQ(Tool("unpack " + Quoted(dir / "own.put") + " " + Quoted(dir / "back.png"), dir).status,
            0);
  const auto back = ReadIndexedPng((dir / "back.png").string());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels, original);
}

TEST(ArtTool, SheetShowsEveryFrameAtFourTimesItsSize) {
  const testing::ScratchFolder dir("veltribo-art");
  const ToolRun run = Tool("sheet '" VELTRIBO_DATA_DIR "' " + Quoted(dir / "sheet.png"), dir);
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto sheet = ReadIndexedPng((dir / "sheet.png").string());
  ASSERT_TRUE(sheet) << sheet.message();
  ASSERT_EQ(sheet->palette.size(), 256u);
  // Find frame 3 of the player's ship: its 64x64 copy must appear somewhere, pixel for pixel.
  const Picture ship = Source(kAssets[0]);
  const Picture foe = Source(kAssets[1]);
  auto appears = [&](const Picture& strip, int frame) {
    for (int oy = 0; oy + 64 <= sheet->height; ++oy)
      for (int ox = 0; ox + 64 <= sheet->width; ++ox) {
        bool same = true;
        for (int y = 0; y < 64 && same; ++y)
          for (int x = 0; x < 64 && same; ++x)
            same = sheet->pixels[static_cast<std::size_t>((oy + y) * sheet->width + ox + x)] ==
                   strip.At(16 * (frame - 1) + x / 4, y / 4);
        if (same) return true;
      }
    return false;
  };
  EXPECT_TRUE(appears(ship, 3));
  EXPECT_TRUE(appears(foe, 8));
}

// The manual page keeps up with the tool: every command of --help's usage is
// in its synopsis, with every kind of output the usage names (.png, .svg, .ico).
TEST(ArtTool, TheManPageNamesEveryCommandAndOutputOfTheUsage) {
  const testing::ScratchFolder dir("veltribo-art");
  const ToolRun run = Tool("--help >" + Quoted(dir / "help.txt"), dir);
  ASSERT_EQ(run.status, 0) << run.errors;
  std::ifstream help(dir / "help.txt");
  std::ifstream manFile(VELTRIBO_SOURCE_DIR "/packaging/veltribo-img.6.in");
  std::stringstream manText;
  manText << manFile.rdbuf();
  // The page as it reads: font changes dropped, \- a hyphen.
  const std::string man = std::regex_replace(
      std::regex_replace(manText.str(), std::regex(R"(\\f[BIR])"), ""), std::regex(R"(\\-)"), "-");
  const std::regex usage(R"(^  veltribo-img ([a-z]+) (.*)$)"), kind(R"(OUTPUT(\.[a-z]+))");
  int commands = 0;
  for (std::string line; std::getline(help, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, usage)) continue;
    ++commands;
    const std::string synopsis = ".B veltribo-img " + m[1].str() + "\n";
    const auto at = man.find(synopsis);
    ASSERT_NE(at, std::string::npos) << "no synopsis of " << m[1];
    const std::string shown = man.substr(
        at + synopsis.size(), man.find('\n', at + synopsis.size()) - at - synopsis.size());
    const std::string arguments = m[2];
    for (std::sregex_iterator k(arguments.begin(), arguments.end(), kind), end; k != end; ++k)
      EXPECT_NE(shown.find("OUTPUT" + (*k)[1].str()), std::string::npos)
          << m[1] << "'s " << (*k)[0] << " is not in the synopsis: " << shown;
  }
  EXPECT_GE(commands, 5) << "the usage's lines were not found";
}

TEST(PixelText, CopiesRepeatWhatIsDrawnAndCommentsAreIgnored) {
  const std::string text =
      "# a picture\nveltribo-pixels 1\nsize 4 2\ncolour . 0  # space\ncolour a 7\n"
      "block 0 0\n# a row comment\na.\n.a\nend\ncopy 0 0 2 2 to 2 0\n";
  const auto p = ParsePixelText(text, "t");
  ASSERT_TRUE(p) << p.message();
  EXPECT_EQ(p->pixels, (std::vector<std::uint8_t>{7, 0, 7, 0, 0, 7, 0, 7}));
}

}  // namespace
}  // namespace veltribo::art
