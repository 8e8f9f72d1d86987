// A seed through a record: every double a seed can be, written by --record
// and read back by the key script's reader, is the same double, and the
// replay flies the same flight.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/key_script.h"
#include "frontends/run/run.h"
#include "support/scratch_folder.h"

namespace veltribo {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Fly(const fs::path& dir, std::optional<double> seed, const std::string& keys,
                const std::string& record, const std::string& trace) {
  Options options;
  options.headless = true;
  options.dataDir = VELTRIBO_DATA_DIR;
  options.frames = 3;
  options.seed = seed;
  if (!keys.empty()) options.keysFile = (dir / keys).string();
  if (!record.empty()) options.recordFile = (dir / record).string();
  options.traceFile = (dir / trace).string();
  Run run(options);
  EXPECT_TRUE(run.Prepare().ok());
  EXPECT_TRUE(run.Start());
  while (run.Step()) {
  }
  EXPECT_EQ(run.Finish().status, 0);
  return Read(dir / trace);
}

TEST(SeedRecord, EverySeedReadsBackAsTheSameDoubleAndReplaysTheFlight) {
  const double seeds[] = {0.0,
                          0.1,
                          1.0 / 3,
                          12345.678901234567,  // seventeen digits
                          86399.999999999985,  // a clock's last moment of the day
                          -0.5,
                          9007199254740991.0,  // the largest whole number exact
                          -9007199254740991.0,
                          1e-300,
                          std::nextafter(1.0, 2.0),
                          5e-324};  // the smallest double
  for (const double seed : seeds) {
    SCOPED_TRACE(seed);
    const testing::ScratchFolder dir("veltribo-seed-record");
    const std::string flown = Fly(dir.path(), seed, "", "r.keys", "t");
    const std::string record = Read(dir.path() / "r.keys");
    const auto line = record.find("\nseed ");
    ASSERT_NE(line, std::string::npos) << record;
    const auto end = record.find('\n', line + 1);
    const auto read = ParseSeed(record.substr(line + 6, end - line - 6));
    ASSERT_TRUE(read) << record;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(seed)) << record;
    EXPECT_EQ(Fly(dir.path(), std::nullopt, "r.keys", "", "again"), flown);
  }
}

}  // namespace
}  // namespace veltribo
