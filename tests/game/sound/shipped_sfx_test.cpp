#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/fake_host.h"
#include "support/scratch_folder.h"

namespace veltribo {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(VELTRIBO_SOURCE_DIR) / "assets/sfx/Various.sfx.src";
const fs::path kScript = fs::path(VELTRIBO_SOURCE_DIR) / "assets/sfx/build_sfx.cmake";

// Runs the build step on `source`; returns its exit status.
int BuildSfx(const fs::path& source, const fs::path& output) {
  const std::string command = std::string("\"") + VELTRIBO_CMAKE_COMMAND + "\" -DSOURCE=\"" +
                              source.string() + "\" -DOUTPUT=\"" + output.string() + "\" -P \"" +
                              kScript.string() + "\" > /dev/null 2>&1";
  return std::system(command.c_str());
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ShippedSfx, BuildsTwelveCrLfLinesAndThePlayedLineRestartsItsNote) {
  const testing::ScratchFolder dir("veltribo-sfx");
  const fs::path out = dir / "Various.sfx";
  ASSERT_EQ(BuildSfx(kSource, out), 0);
  const std::string bytes = ReadBytes(out);

  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  ASSERT_GE(lines.size(), 12u);
  for (const auto& line : lines) {
    ASSERT_EQ(line.size(), 60u) << line;
    EXPECT_EQ(line.find_first_of(",\"\n"), std::string::npos) << line;
  }

  testing::FakeHost host;
  host.SetText("Various.sfx", bytes);
  Game game(host);
  game.FillOplChannelRegs();
  game.state.sfxSelect = 14;
  game.PlaySoundEffect();
  ASSERT_EQ(host.portWrites.size(), 30u);
  EXPECT_EQ(game.state.sfxLines[15], lines[1]);
  const std::uint8_t first = host.portWrites[1].value, last = host.portWrites[29].value;
  EXPECT_EQ(first & 0x20, 0) << "key off first";
  EXPECT_EQ(last & 0x20, 0x20) << "key on last";
  EXPECT_EQ(first | 0x20, last) << "same block and F-number";
}

TEST(ShippedSfx, BuildRefusesRegistersOutOfOrder) {
  const testing::ScratchFolder dir("veltribo-sfx");
  std::string source = ReadBytes(kSource);
  const std::size_t at = source.find("\n23 ");
  ASSERT_NE(at, std::string::npos);
  source[at + 2] = '4';  // the carrier register 23 becomes 43
  std::ofstream(dir / "bad.src", std::ios::binary) << source;
  EXPECT_NE(BuildSfx(dir / "bad.src", dir / "bad.sfx"), 0);
  EXPECT_FALSE(fs::exists(dir / "bad.sfx"));
}

}  // namespace
}  // namespace veltribo
