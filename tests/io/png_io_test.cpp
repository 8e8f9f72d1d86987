/*
 * Puts the PNG readers and writers to work on real files, in a scratch folder that each test makes
 * for itself. Round trips check that what goes in comes back unchanged. Where a round trip would
 * prove too little, one side is libpng itself: WriteRawPng makes the packed, interlaced and
 * non-indexed inputs, and libpng's simplified reader checks the RGBA output. The remaining tests
 * cover failure: which message a refused file gives, how little of it is read, and what a failed
 * write leaves in the folder, which Listing shows.
 */
#include "io/png_io.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "support/watched_machine.h"

namespace veltribo {
namespace {

namespace fs = std::filesystem;

// Directory iteration has no set order, so the names are sorted to compare with a fixed list.
// Subfolders are listed by name but not entered.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Writes a PNG with libpng directly, to make files the writer under test never makes.
void WriteRawPng(const fs::path& path, int width, int height, int bitDepth, int colourType,
                 int interlace, const std::vector<std::vector<std::uint8_t>>& packedRows,
                 int paletteSize = 0) {
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, bitDepth, colourType, interlace,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> colours;
  // The three channels follow different rules, so swapped channels or shifted entries show up:
  // entry 1 is (7, 254, 3). The casts wrap, so entry 37 has red 259 - 256 = 3.
  for (int i = 0; i < paletteSize; ++i)
    colours.push_back(png_color{static_cast<png_byte>(i * 7), static_cast<png_byte>(255 - i),
                                static_cast<png_byte>(i * 3)});
  if (paletteSize > 0) png_set_PLTE(png, info, colours.data(), paletteSize);
  std::vector<png_bytep> rows;
  // libpng wants pointers to non-const bytes, and png_set_rows keeps those pointers rather than
  // the pixels. The copy must therefore live, unresized, until png_write_png returns.
  auto copy = packedRows;
  for (auto& row : copy) rows.push_back(row.data());
  png_set_rows(png, info, rows.data());
  // Writes header, palette, rows and end in one go. Rows are handed over already packed and whole;
  // for an interlaced file libpng splits them into passes itself.
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

TEST(PngIo, WriteThenReadKeepsEveryIndexAndTheWholePalette) {
  const testing::ScratchFolder dir("veltribo-png");
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{1, 1}, Case{3, 2}, Case{17, 5}, Case{256, 3}}) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width * c.height));
    // Gives 255, 36, 73 and so on, modulo 256. As 37 is odd, any 256 pixels in a row hold every
    // index once, so the 256x3 case covers the full range.
    for (std::size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<std::uint8_t>(i * 37 + 255);
    // The name is the same for every size, so from the second round on the write has to replace an
    // existing file.
    const std::string path = (dir / "round.png").string();
    const Status written = WriteIndexedPng(path, c.width, c.height, pixels, DefaultPalette());
    ASSERT_TRUE(written) << written.message();
    const auto image = ReadIndexedPng(path);
    ASSERT_TRUE(image) << image.message();
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_EQ(image->pixels, pixels) << c.width << "x" << c.height;
    // std::equal below takes its length from this palette, so a short one would pass unless the
    // size is checked first.
    ASSERT_EQ(image->palette.size(), 256u);
    EXPECT_TRUE(std::equal(image->palette.begin(), image->palette.end(), DefaultPalette().begin()));
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"round.png"}) << "temporary file left behind";
  }
}

TEST(PngIo, RgbaWriteKeepsEveryChannel) {
  const testing::ScratchFolder dir("veltribo-png");
  const int width = 5, height = 3;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 53 + 7);
  const std::string path = (dir / "icon.png").string();
  const Status written = WriteRgbaPng(path, width, height, rgba);
  ASSERT_TRUE(written) << written.message();
  // Four rows need 80 bytes and the buffer has 60. The refused call names the file just written,
  // so the checks below also show that it left the good picture alone.
  EXPECT_FALSE(WriteRgbaPng(path, width, height + 1, rgba)) << "a short buffer written";

  // Read back through libpng's own reader, as a desktop would.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  EXPECT_EQ(image.width, static_cast<png_uint_32>(width));
  EXPECT_EQ(image.height, static_cast<png_uint_32>(height));
  // Looked at before the format is overwritten with RGBA, since after that libpng would supply an
  // opaque alpha for a file that had none.
  EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, PNG_FORMAT_FLAG_ALPHA);
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> back(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr)) << image.message;
  EXPECT_EQ(back, rgba);
}

TEST(PngIo, ReadsPackedDepthsAndInterlacedFilesAsOneIndexPerPixel) {
  const testing::ScratchFolder dir("veltribo-png");
  // 5 pixels per row; expected indices per depth, and the rows packed MSB first.
  struct Case {
    int depth;
    int interlace;
    std::vector<std::vector<std::uint8_t>> packed;
    std::vector<std::uint8_t> expected;
  };
  // Rows end on a whole byte, and the spare low bits are padding that must not turn into pixels.
  // At depth 2, 00011011 gives 0, 1, 2, 3 and the top two bits of 11000000 give the fifth pixel,
  // 3.
  const std::vector<Case> cases = {
      {1, PNG_INTERLACE_NONE, {{0b10110000}, {0b01001000}}, {1, 0, 1, 1, 0, 0, 1, 0, 0, 1}},
      {2,
       PNG_INTERLACE_NONE,
       {{0b00011011, 0b11000000}, {0b10010011, 0b01000000}},
       {0, 1, 2, 3, 3, 2, 1, 0, 3, 1}},
      {4,
       PNG_INTERLACE_NONE,
       {{0x0F, 0x5A, 0x30}, {0xE1, 0x00, 0x70}},
       {0, 15, 5, 10, 3, 14, 1, 0, 0, 7}},
      {8,
       PNG_INTERLACE_ADAM7,
       {{9, 8, 7, 6, 5}, {0, 1, 2, 3, 200}},
       {9, 8, 7, 6, 5, 0, 1, 2, 3, 200}},
  };
  for (const auto& c : cases) {
    const fs::path path = dir / ("depth" + std::to_string(c.depth) + ".png");
    WriteRawPng(path, 5, 2, c.depth, PNG_COLOR_TYPE_PALETTE, c.interlace, c.packed,
                c.depth == 8 ? 256 : 1 << c.depth);
    const auto image = ReadIndexedPng(path.string());
    ASSERT_TRUE(image) << c.depth << ": " << image.message();
    EXPECT_EQ(image->pixels, c.expected) << "bit depth " << c.depth;
    EXPECT_EQ(image->palette.size(), static_cast<std::size_t>(c.depth == 8 ? 256 : 1 << c.depth));
    // Entry 1 exists even in the two-colour palette of depth 1, so it can be checked at every
    // depth.
    EXPECT_EQ(image->palette[1], (Rgb{7, 254, 3}));
  }
}

TEST(PngIo, RefusesWhatIsNotAnIndexedPng) {
  const testing::ScratchFolder dir("veltribo-png");
  WriteRawPng(dir / "rgb.png", 2, 1, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
              {{1, 2, 3, 4, 5, 6}});
  WriteRawPng(dir / "grey16.png", 1, 1, 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, {{1, 2}});
  {
    // The text is longer than the eight bytes of a PNG signature, so the file is not merely too
    // short to hold one.
    std::FILE* f = std::fopen((dir / "text.png").string().c_str(), "wb");
    std::fputs("not a picture at all", f);
    std::fclose(f);
  }
  // A real PNG cut short in the middle of its data.
  std::vector<std::uint8_t> pixels(64 * 64, 7);
  ASSERT_TRUE(WriteIndexedPng((dir / "whole.png").string(), 64, 64, pixels, DefaultPalette()));
  fs::copy_file(dir / "whole.png", dir / "short.png");
  // The closing IEND chunk takes 12 bytes, so losing 20 removes it and cuts into the chunk before
  // it, while the signature and header stay intact.
  fs::resize_file(dir / "short.png", fs::file_size(dir / "whole.png") - 20);

  const std::vector<std::pair<std::string, std::string>> cases = {
      {"rgb.png", "not an indexed PNG (it is RGB"},
      {"grey16.png", "not an indexed PNG (it is greyscale, 16 bits"},
      {"text.png", "not a PNG file"},
      {"missing.png", "cannot open"},
      {"short.png", ""},
  };
  for (const auto& [name, message] : cases) {
    const auto image = ReadIndexedPng((dir / name).string());
    ASSERT_FALSE(image) << name;
    const std::string error = image.message();
    EXPECT_NE(error.find(name), std::string::npos) << error;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

// A file that is no PNG is read no further than a signature's length, however
// long it is (a data folder's other files, a device).
TEST(PngIo, AFileThatIsNoPngIsReadNoFurtherThanItsSignature) {
  const testing::ScratchFolder dir("veltribo-png");
  fs::path big = dir / "big.png";
  { std::ofstream(big, std::ios::binary) << std::string(1 << 20, 'x'); }
  for (int colour = 0; colour < 2; ++colour) {
    SCOPED_TRACE(colour ? "as colours" : "as indices");
    // Made after the big file is written and anew for each reader, so the count below belongs to
    // one reader alone.
    testing::WatchedMachine machine;
    const std::string error =
        colour ? ReadColourPng(big.string()).message() : ReadIndexedPng(big.string()).message();
    EXPECT_NE(error.find("big.png"), std::string::npos) << error;
    const auto calls = machine.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "read"), 1);
  }
}

TEST(PngIo, AFailedWriteLeavesNoFileBehind) {
  const testing::ScratchFolder dir("veltribo-png");
  fs::create_directory(dir / "taken.png");  // the target name is a folder: the rename fails
  const std::vector<std::uint8_t> four(4, 1);
  struct Case {
    std::string path;
    int width, height;
  };
  // Four pixels fit 2x2, so the first two rows can fail only because of their paths. The last two
  // have usable paths but sizes of 6 and 0 pixels.
  const std::vector<Case> cases = {
      {(dir / "taken.png").string(), 2, 2},
      {(dir / "nowhere" / "a.png").string(), 2, 2},
      {(dir / "mismatch.png").string(), 3, 2},
      {(dir / "empty.png").string(), 0, 4},
  };
  for (const auto& c : cases) {
    const Status written = WriteIndexedPng(c.path, c.width, c.height, four, DefaultPalette());
    EXPECT_FALSE(written) << c.path;
    if (!written) {
      EXPECT_NE(written.message().find(c.path), std::string::npos) << written.message();
    }
  }
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"taken.png"});
  // Listing does not look inside folders, so this separately rules out a file left within the one
  // that holds the target name.
  EXPECT_TRUE(fs::is_empty(dir / "taken.png"));
}

}  // namespace
}  // namespace veltribo
