#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "frontends/config/text_file.h"
#include "frontends/run/run.h"
#include "frontends/trace/trace.h"
#include "support/scratch_folder.h"

namespace veltribo {
namespace {

namespace fs = std::filesystem;

// FNV-1a over 64-bit words: cheap enough to take every pass's screen.
class Digest {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; size >= 8; p += 8, size -= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      Mix(w);
    }
    for (; size; ++p, --size) Mix(*p);
  }
  std::uint64_t value() const { return h_; }

 private:
  void Mix(std::uint64_t w) { h_ = (h_ ^ w) * 0x100000001B3ull; }
  std::uint64_t h_ = 0xCBF29CE484222325ull;
};

std::uint64_t FileDigest(const fs::path& path) {
  const auto bytes = ReadTextFile(path.string(), std::size_t{1} << 30);
  EXPECT_TRUE(bytes) << bytes.message();
  Digest d;
  if (bytes) d.Add(bytes->data(), bytes->size());
  return d.value();
}

// Fires every 16 passes, after the script's keys of the pass; folds the screen
// after every pass and the trace line after every tenth into one digest.
class Watch : public PassObserver {
 public:
  explicit Watch(Run& run) : run_(run) {}
  void BeforePass(std::uint64_t pass) override {
    if (pass % 16 == 0) run_.keyboard().Push(keys::kDown);
    cursor_ = run_.state().shotCursor;
  }
  void AfterPass(const PassEnd& end) override {
    if (end.pass == 0) return;  // start-up
    const std::uint64_t pass = end.pass;
    const Screen& screen = end.game.screen();
    shots += run_.state().shotCursor != cursor_;
    if (pass % 10 == 0) {
      const std::string line = TraceLine(pass, run_.state());
      digest.Add(line.data(), line.size());
    }
    digest.Add(screen.pixels.data(), kScreenBytes);
  }
  Digest digest;
  int shots = 0;

 private:
  Run& run_;
  float cursor_ = 0;
};

// The committed flight with a shot every 16 passes, long enough for the ring
// to fill, run as every frontend runs the game: the screens and traces of its
// passes, the screenshot it ends with and the WAV of its sound. A change made
// for speed must leave all three digests as they are; a change to what the
// game does must come with new values here and say why. (The WAV's changed
// when the recording moved to the exact chip.)
TEST(Replay, FlightWithShotsTracesDrawsAndSoundsAsBefore) {
  const testing::ScratchFolder dir("veltribo-replay");
  Options options;
  options.headless = true;
  options.frames = 10000;
  options.dataDir = VELTRIBO_DATA_DIR;
  options.keysFile = VELTRIBO_SOURCE_DIR "/tests/data/flight.keys";
  options.screenshotFile = (dir / "end.png").string();
  options.wavFile = (dir / "flight.wav").string();
  {
    veltribo::Run run(options);
    Watch watch(run);
    run.AddObserver(&watch);
    ASSERT_TRUE(run.Prepare().ok());
    ASSERT_TRUE(run.Start());
    while (run.Step()) {
    }
    ASSERT_EQ(run.Finish().status, 0);
    EXPECT_EQ(run.passesDone(), 10000u);
    EXPECT_EQ(run.state().shotCount, kShotSlots) << "the ring never filled";
    EXPECT_GT(watch.shots, 100);
    EXPECT_EQ(watch.digest.value(), 10116566799710931211ull) << watch.digest.value();
  }
  EXPECT_EQ(FileDigest(dir / "end.png"), 17758021232101335725ull) << "screenshot";
  EXPECT_EQ(FileDigest(dir / "flight.wav"), 11934537529872532457ull) << "WAV";
}

}  // namespace
}  // namespace veltribo
