#include "frontends/shell/sound_gate.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace veltribo {
namespace {

// The chip heard, as the writes it gets.
struct Heard : fm::LiveOutput {
  void Write(std::uint8_t reg, std::uint8_t value) override { writes.emplace_back(reg, value); }
  void EndPass() override { ++passes; }
  std::vector<std::pair<int, int>> writes;
  int passes = 0;
};

constexpr std::uint8_t ValueOf(int reg) { return static_cast<std::uint8_t>(reg * 7 + 0x21); }

// Every register from the first to the last, written while the gate was
// closed, reaches the chip when it opens, each once with the game's last
// value and the key-on registers (B0..B8) after all others; closing lets go
// of every note and of nothing else.
TEST(SoundGate, EveryRegisterComesBackOnOpeningAndClosingOnlyLetsNotesGo) {
  Heard heard;
  SoundGate gate;
  gate.To(&heard);
  gate.Open(false);
  heard = {};
  for (int reg = 0; reg < 256; ++reg) gate.Write(static_cast<std::uint8_t>(reg), 0);
  for (int reg = 0; reg < 256; ++reg) gate.Write(static_cast<std::uint8_t>(reg), ValueOf(reg));
  EXPECT_TRUE(heard.writes.empty()) << "heard while closed";

  gate.Open(true);
  std::vector<std::pair<int, int>> expected;
  for (int reg = 0; reg < 256; ++reg)
    if (reg < 0xB0 || reg > 0xB8) expected.emplace_back(reg, ValueOf(reg));
  for (int reg = 0xB0; reg <= 0xB8; ++reg) expected.emplace_back(reg, ValueOf(reg));
  EXPECT_EQ(heard.writes, expected);
  EXPECT_EQ(heard.passes, 1);

  heard.writes.clear();
  gate.Open(false);
  expected.clear();
  for (int reg = 0xB0; reg <= 0xB8; ++reg) expected.emplace_back(reg, ValueOf(reg) & ~0x20);
  EXPECT_EQ(heard.writes, expected);
}

}  // namespace
}  // namespace veltribo
