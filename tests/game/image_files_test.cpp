#include <gtest/gtest.h>

#include <functional>

#include "support/fake_host.h"

namespace veltribo {
namespace {

using testing::FakeHost;
using testing::MakeBlock;
using testing::MakeImageFile;

std::vector<std::uint8_t> Sprite(int w, int h) {
  return MakeBlock(w, h, [](int x, int y) { return static_cast<std::uint8_t>(x + y); });
}

struct LoadCase {
  const char* what;
  const char* file;
  std::function<void(FakeHost&)> spoil;  // applied to a host with good images
  ErrorCode expected;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.what; }

class LoadFailure : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadFailure, EndsStartUpWithTheRightError) {
  const LoadCase& c = GetParam();
  FakeHost host;
  testing::AddTestImages(host);
  c.spoil(host);
  Game game(host);
  try {
    game.StartUp();
    FAIL() << "start-up went through";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.code, c.expected) << e.detail;
    EXPECT_NE(e.detail.find(c.file), std::string::npos) << e.detail;
  }
}

std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> bytes, std::size_t n) {
  bytes.resize(n);
  return bytes;
}

const LoadCase kLoadCases[] = {
    {"missing strip", "earths.ani", [](FakeHost& h) { h.files.erase("earths.ani"); },
     ErrorCode::kFileNotFound},
    {"missing sprite", "dgbisc.put", [](FakeHost& h) { h.files.erase("dgbisc.put"); },
     ErrorCode::kFileNotFound},
    {"missing folder", "dglf.ani", [](FakeHost& h) { h.missingDirs = {"dglf"}; },
     ErrorCode::kPathNotFound},
    {"empty file", "dglf.ani", [](FakeHost& h) { h.SetFile("dglf.ani", {}); },
     ErrorCode::kBadFileMode},
    {"short header", "dglibi.put",
     [](FakeHost& h) { h.SetFile("dglibi.put", {0xFD, 0, 0, 0, 0, 4}); }, ErrorCode::kBadFileMode},
    {"short body", "earths.ani",
     [](FakeHost& h) { h.SetFile("earths.ani", Truncated(h.files["earths.ani"], 500)); },
     ErrorCode::kBadFileMode},
    {"strip body larger than its area", "earths.ani",
     [](FakeHost& h) { h.SetFile("earths.ani", MakeImageFile(MakeBlock(320, 63, [](int, int) { return 1; }))); },
     ErrorCode::kBadFileMode},
    {"sprite body larger than its area", "dglibi.put",
     [](FakeHost& h) { h.SetFile("dglibi.put", MakeImageFile(Sprite(64, 63))); },
     ErrorCode::kBadFileMode},
    {"width not whole pixels", "dgbisc.put",
     [](FakeHost& h) {
       auto body = Sprite(10, 10);
       body[0] = 81;
       h.SetFile("dgbisc.put", MakeImageFile(body));
     },
     ErrorCode::kBadFileMode},
    {"pixels beyond the body", "dglf.ani",
     [](FakeHost& h) {
       auto body = MakeBlock(224, 16, [](int, int) { return 1; });
       body[2] = 17;  // claims one more row than it holds
       h.SetFile("dglf.ani", MakeImageFile(body));
     },
     ErrorCode::kBadFileMode},
    {"body of three bytes", "dglibi.put",
     [](FakeHost& h) { h.SetFile("dglibi.put", MakeImageFile({8, 0, 1})); }, ErrorCode::kBadFileMode},
    {"strip wider than the screen", "earths.ani",
     [](FakeHost& h) { h.SetFile("earths.ani", MakeImageFile(MakeBlock(321, 16, [](int, int) { return 1; }))); },
     ErrorCode::kIllegalFunctionCall},
    {"sprite 1 too wide for its put zone", "dglibi.put",
     [](FakeHost& h) { h.SetFile("dglibi.put", MakeImageFile(Sprite(62, 20))); },
     ErrorCode::kIllegalFunctionCall},
    {"sprite 1 too high for its put zone", "dglibi.put",
     [](FakeHost& h) { h.SetFile("dglibi.put", MakeImageFile(Sprite(20, 51))); },
     ErrorCode::kIllegalFunctionCall},
    {"sprite 2 too wide for its put zone", "dgbisc.put",
     [](FakeHost& h) { h.SetFile("dgbisc.put", MakeImageFile(Sprite(80, 10))); },
     ErrorCode::kIllegalFunctionCall},
    {"sprite 2 too high for its put zone", "dgbisc.put",
     [](FakeHost& h) { h.SetFile("dgbisc.put", MakeImageFile(Sprite(10, 45))); },
     ErrorCode::kIllegalFunctionCall},
    {"sprite 1 too large and sprite 2 missing", "dgbisc.put",
     [](FakeHost& h) {
       h.SetFile("dglibi.put", MakeImageFile(Sprite(62, 20)));
       h.files.erase("dgbisc.put");
     },
     ErrorCode::kFileNotFound},
};

INSTANTIATE_TEST_SUITE_P(Images, LoadFailure, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) {
                           std::string n = info.param.what;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(LoadImageFile, IgnoresTagSegmentOffsetAndTrailingBytes) {
  FakeHost host;
  testing::AddTestImages(host);
  auto file = MakeImageFile(Sprite(61, 50));
  file[0] = 0x00, file[1] = 0x12, file[2] = 0x34, file[3] = 0x56, file[4] = 0x78;
  file.insert(file.end(), {9, 9, 9, 9});
  host.SetFile("dglibi.put", file);
  Game game(host);
  game.StartUp();
  const auto expected = Sprite(61, 50);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), game.state.libiSprite.begin()));
  EXPECT_EQ(game.state.libiSprite[expected.size()], 0);  // the trailing bytes were not read
}

TEST(LoadImageFile, EmptyBodyLeavesTheAreaUnchanged) {
  FakeHost host;
  host.SetFile("x.put", MakeImageFile({}));
  Game game(host);
  std::array<std::uint8_t, 8> area;
  area.fill(0xAB);
  game.LoadImageFile("x.put", area);
  for (auto b : area) EXPECT_EQ(b, 0xAB);
}

TEST(LoadImageFile, ALaterMissingFileLeavesTheBanksCut) {
  FakeHost host;
  testing::AddTestImages(host);
  host.files.erase("dglibi.put");
  Game game(host);
  EXPECT_THROW(game.StartUp(), FatalError);
  EXPECT_EQ(ReadWord(FrameSlot(game.state.shipFrames, 14), 0), 128);
  EXPECT_EQ(ReadWord(FrameSlot(game.state.foeFrames, 14), 0), 128);
}

}  // namespace
}  // namespace veltribo
