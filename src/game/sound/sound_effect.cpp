#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/data_files.h"
#include "game/game.h"
#include "formats/number_text.h"
#include "game/sound/sfx_reader.h"

namespace veltribo {
namespace {

constexpr std::string_view kSfxFile = kSoundFile;
constexpr std::uint16_t kOplAddressPort = 0x388;
constexpr std::uint16_t kOplDataPort = 0x389;
// Status reads that give the chip time to take an address and a value.
constexpr int kAddressDelayReads = 6;
constexpr int kDataDelayReads = 35;

// A number rounded (ties to even) to a 16-bit integer. Values outside the
// 16-bit range wrap, so only their low bits survive, as for any other value;
// only the low 8 bits reach the chip in any case.
std::int16_t ToInt16(double value) {
  if (!std::isfinite(value)) return 0;
  double m = std::fmod(std::nearbyint(value), 65536.0);
  if (m < 0) m += 65536.0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(m));
}

// Up to 4 characters from 1-based column `column`; fewer, or none, past the end.
std::string_view Token(std::string_view text, int column) {
  const std::size_t start = static_cast<std::size_t>(column - 1);
  if (start >= text.size()) return {};
  return text.substr(start, 4);
}

}  // namespace

void Game::FillOplChannelRegs() {
  // Register addresses of channels 0..8, token by token: key-on, the two
  // operators' characteristics, levels, attack/decay, sustain/release, the
  // F-number, rhythm, feedback, the two waveforms, and key-on again.
  static const char* const kRows[9] = {
      "&hB0&h20&h23&h40&h43&h60&h63&h80&h83&hA0&HBD&HC0&HE0&HE3&hB0",
      "&hB1&h21&h24&h41&h44&h61&h64&h81&h84&hA1&HBD&HC1&HE1&HE4&hB1",
      "&hB2&h22&h25&h42&h45&h62&h65&h82&h85&hA2&HBD&HC2&HE2&HE5&hB2",
      "&hB3&h28&h2B&h48&h4B&h68&h6B&h88&h8B&hA3&HBD&HC3&HE8&HEB&hB3",
      "&hB4&h29&h2C&h49&h4C&h69&h6C&h89&h8C&hA4&HBD&HC4&HE9&HEC&hB4",
      "&hB5&h2A&h2D&h4A&h4D&h6A&h6D&h8A&h8D&hA5&HBD&HC5&HEA&HED&hB5",
      "&hB6&h30&h33&h50&h53&h70&h73&h90&h93&hA6&HBD&HC6&HF0&HF3&hB6",
      "&hB7&h31&h34&h51&h54&h71&h74&h91&h94&hA7&HBD&HC7&HF1&HF4&hB7",
      "&hB8&h32&h35&h52&h55&h72&h75&h92&h95&hA8&HBD&HC8&HF2&HF5&hB8",
  };
  for (int c = 0; c < 9; ++c) state.oplChannelRegs[c] = kRows[c];
}

void Game::PlaySoundEffect() {
  GameState& s = state;
  Services& sv = services_;

  {
    const std::unique_ptr<InputFile> opened = OpenDataFile(kSfxFile, fault_site::kSoundOpen);
    // Only the items the effect needs are read; the file closes when `opened` goes.
    SfxItemReader reader(*opened);
    const int last = static_cast<int>(s.sfxLines.size()) - 1;
    for (int index = std::max(0, RoundToInt(s.sfxSelect)); index <= last; ++index) {
      if (!reader.ReadItem(s.sfxLines[index]))
        sv.FatalErrorReport(
            ErrorCode::kInputPastEndOfFile, fault_site::kSoundRead,
            std::string(kSfxFile) + ": no item for sound line " + std::to_string(index));
    }
  }

  const std::string& regs = s.oplChannelRegs[static_cast<std::size_t>(s.sfxChannel)];
  const std::string& line = s.sfxLines[15];
  for (float column = 1; column <= 60; column = static_cast<float>(double(column) + 4)) {
    const int col = RoundToInt(column);
    const std::int16_t reg = ToInt16(TextToNumber(Token(regs, col)));
    const std::int16_t value = ToInt16(TextToNumber(Token(line, col)));
    WriteOplRegister(reg, value);
  }
}

void Game::WriteOplRegister(int reg, int value) {
  Host& host = services_.host();
  host.PortOut(kOplAddressPort, static_cast<std::uint8_t>(reg & 0xFF));
  for (int i = 0; i < kAddressDelayReads; ++i) static_cast<void>(host.PortIn(kOplAddressPort));
  host.PortOut(kOplDataPort, static_cast<std::uint8_t>(value & 0xFF));
  for (int i = 0; i < kDataDelayReads; ++i) static_cast<void>(host.PortIn(kOplAddressPort));
}

}  // namespace veltribo
