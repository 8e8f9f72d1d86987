// Animated GIFs: decoded with giflib and laid frame over frame as a viewer
// does, they must give back exactly the screens that went in.
#include <gif_lib.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "formats/palette.h"
#include "io/gif_writer.h"
#include "io/image_outputs.h"
#include "io/output_file.h"
#include "io/png_io.h"

namespace veltribo {
namespace {

namespace fs = std::filesystem;

struct Decoded {
  int width = 0, height = 0;
  std::vector<Rgb> palette;
  std::vector<std::vector<std::uint8_t>> frames;  // each the whole picture after that frame
  std::vector<int> delays;
  std::vector<int> areas;  // pixels each frame stores
  int loops = -1;          // as the looping block gives it (0: for ever), -1 without one
};

Decoded Decode(const fs::path& path) {
  Decoded d;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.string().c_str(), &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (!gif) return d;
  EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  d.width = gif->SWidth;
  d.height = gif->SHeight;
  if (gif->SColorMap)
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
      const auto c = gif->SColorMap->Colors[i];
      d.palette.push_back({c.Red, c.Green, c.Blue});
    }
  if (gif->ImageCount > 0) {
    // The looping block and the count after it, ahead of the first frame.
    const SavedImage& first = gif->SavedImages[0];
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
      const ExtensionBlock& b = first.ExtensionBlocks[i];
      const ExtensionBlock& next = first.ExtensionBlocks[i + 1];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount == 3 && next.Bytes[0] == 1)
        d.loops = next.Bytes[1] | next.Bytes[2] << 8;
    }
  }
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(d.width) * d.height, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock gcb{};
    DGifSavedExtensionToGCB(gif, i, &gcb);
    EXPECT_TRUE(gcb.DisposalMode == DISPOSE_DO_NOT || gcb.DisposalMode == DISPOSAL_UNSPECIFIED);
    const auto& r = image.ImageDesc;
    for (int y = 0; y < r.Height; ++y)
      for (int x = 0; x < r.Width; ++x) {
        const std::uint8_t v = image.RasterBits[y * r.Width + x];
        if (v != gcb.TransparentColor)
          canvas[static_cast<std::size_t>(r.Top + y) * d.width + r.Left + x] = v;
      }
    d.frames.push_back(canvas);
    d.delays.push_back(gcb.DelayTime);
    d.areas.push_back(r.Width * r.Height);
  }
  DGifCloseFile(gif, &error);
  return d;
}

class Scratch : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("veltribo-gif-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST(ScreenRecordingDelays, SevenFramesLastAFifthOfASecondAndNeverDrift) {
  int elapsed = 0;
  for (std::uint64_t k = 0; k < 7 * 300; ++k) {
    // Frame k starts at k/35 s, to the hundredth below.
    ASSERT_EQ(elapsed, static_cast<int>(k * 100 / 35)) << "frame " << k;
    const int d = ScreenRecording::DelayOf(k);
    ASSERT_TRUE(d == 2 || d == 3) << "frame " << k << " lasts " << d;
    elapsed += d;
  }
}

using GifWriterTest = Scratch;

TEST_F(GifWriterTest, FramesComeBackExactlyEachStoringOnlyWhatChanged) {
  constexpr int kW = 9, kH = 5;
  std::vector<std::uint8_t> a(kW * kH, 0);
  std::iota(a.begin(), a.end(), 200);  // indices up to 244: the whole palette is kept
  auto b = a;
  b[1 * kW + 2] = 0;
  b[3 * kW + 6] = 255;  // a 5x3 rectangle from (2,1) to (6,3)
  auto c = b;           // unchanged
  auto d = b;
  d[kW * kH - 1] = 7;  // the last pixel alone

  const auto path = dir_ / "f.gif";
  auto out = OutputFile::Open(path.string());
  ASSERT_TRUE(out) << out.message();
  GifWriter gif;
  ASSERT_TRUE(gif.Open(*out, kW, kH, DefaultPalette()));
  for (const auto* f : {&a, &b, &c, &d}) gif.AddFrame(*f, 3);
  ASSERT_TRUE(gif.Close());
  const Status committed = out->Commit();
  ASSERT_TRUE(committed) << committed.message();
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
      << "no temporary file is left";

  const Decoded got = Decode(path);
  ASSERT_EQ(got.frames.size(), 4u);
  EXPECT_EQ(got.width, kW);
  EXPECT_EQ(got.height, kH);
  EXPECT_TRUE(std::equal(got.palette.begin(), got.palette.end(), DefaultPalette().begin()) &&
              got.palette.size() == 256u);
  EXPECT_EQ(got.frames[0], a);
  EXPECT_EQ(got.frames[1], b);
  EXPECT_EQ(got.frames[2], c);
  EXPECT_EQ(got.frames[3], d);
  EXPECT_EQ(got.areas, (std::vector<int>{kW * kH, 5 * 3, 1, 1}));
  EXPECT_EQ(got.delays, (std::vector<int>{3, 3, 3, 3}));
  EXPECT_EQ(got.loops, 0) << "it loops for ever";
}

#ifndef _WIN32  // the program itself is run from a POSIX shell
// The real program: frame k of --gif is the screen --screenshot gives at pass 2k.
class GifOfAFlight : public Scratch {
 protected:
  int Run(const std::string& args) const {
    const std::string cmd = "cd '" + dir_.string() +
                            "' && '" VELTRIBO_BINARY_DIR
                            "/veltribo' --headless --data '" VELTRIBO_DATA_DIR
                            "' --keys '" VELTRIBO_SOURCE_DIR "/tests/data/flight.keys' " +
                            args + " </dev/null >/dev/null 2>err.txt";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
};

TEST_F(GifOfAFlight, FrameKIsTheScreenshotAtPassTwoK) {
  constexpr int kPasses = 1001;  // odd: the last pass has no frame
  ASSERT_EQ(Run("--frames " + std::to_string(kPasses) + " --gif f.gif"), 0);
  const Decoded gif = Decode(dir_ / "f.gif");
  ASSERT_EQ(gif.frames.size(), static_cast<std::size_t>(kPasses / 2 + 1));
  EXPECT_EQ(std::accumulate(gif.delays.begin(), gif.delays.begin() + 35, 0), 100) << "35 a second";
  for (int k : {0, 1, 2, 37, 150, 301, 500}) {
    SCOPED_TRACE("frame " + std::to_string(k));
    ASSERT_EQ(Run("--frames " + std::to_string(2 * k) + " --screenshot s.png"), 0);
    const auto shot = ReadIndexedPng((dir_ / "s.png").string());
    ASSERT_TRUE(shot) << shot.message();
    EXPECT_EQ(gif.frames[static_cast<std::size_t>(k)], shot->pixels);
  }
  // The screen keeps changing in flight: later frames store a part of it only.
  EXPECT_LT(*std::min_element(gif.areas.begin() + 1, gif.areas.end()), 320 * 200);
}

TEST_F(GifOfAFlight, AnUnwritableGifIsRefusedBeforeTheGameStarts) {
  EXPECT_EQ(Run("--frames 3 --gif none/f.gif --trace t.jsonl"), 2);
  std::ifstream err(dir_ / "err.txt");
  const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("none/f.gif"), std::string::npos) << text;
}
#endif

}  // namespace
}  // namespace veltribo
