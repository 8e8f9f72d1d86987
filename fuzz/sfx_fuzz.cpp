// Any bytes as "Various.sfx": one shot through the real item reader and
// PlaySoundEffect into the recording port. The file either ends too soon
// (the game's own report) or gives exactly the fifteen register writes of
// channel 0. The items must not depend on how the file hands its bytes out.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "game/sound/sfx_reader.h"

using namespace veltribo;

namespace {

// Hands out its bytes a few at a time, as a slow pipe would.
class TrickleFile : public InputFile {
 public:
  TrickleFile(const std::uint8_t* data, std::size_t size, std::size_t step)
      : data_(data), size_(size), step_(step) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, step_, size_ - pos_});
    if (n) std::memcpy(buffer, data_ + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_, pos_ = 0, step_;
};

std::vector<std::string> AllItems(InputFile& file) {
  SfxItemReader reader(file);
  std::vector<std::string> items;
  for (std::string item; items.size() < 64 && reader.ReadItem(item);) items.push_back(item);
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    TrickleFile whole(data, size, size + 1), bytewise(data, size, 1), odd(data, size, 7);
    const auto items = AllItems(whole);
    fuzz::Require(AllItems(bytewise) == items && AllItems(odd) == items,
                  "items depend on how the file is read");
    for (const auto& item : items)
      fuzz::Require(item.size() <= SfxItemReader::kMaxItemChars, "an item over its limit");
  }

  auto host = fuzz::HostWithValidImages();
  host->SetFile("Various.sfx", std::vector<std::uint8_t>(data, data + size));
  auto game = std::make_unique<Game>(*host);
  game->OverrideSeed(1);
  game->StartUp();
  game->services().keyboard().Push(keys::kDown);
  try {
    game->RunPass();
  } catch (const FatalError& e) {
    fuzz::Require(e.code == ErrorCode::kInputPastEndOfFile,
                  "a sound-file fault other than input past end: " + std::string(e.message()));
    fuzz::Require(game->state.shotCount == 0, "a shot placed although its sound failed");
    return 0;
  }
  static const std::uint8_t kRegs[15] = {0xB0, 0x20, 0x23, 0x40, 0x43, 0x60, 0x63, 0x80,
                                         0x83, 0xA0, 0xBD, 0xC0, 0xE0, 0xE3, 0xB0};
  const auto& w = host->portWrites;
  fuzz::Require(w.size() == 30, "not fifteen register writes");
  for (int i = 0; i < 15; ++i)
    fuzz::Require(
        w[2 * i].port == 0x388 && w[2 * i].value == kRegs[i] && w[2 * i + 1].port == 0x389,
        "a write to the wrong register or port");
  fuzz::Require(game->state.shotCount == 1 && game->state.energy == 95.05f,
                "the shot was not paid for and placed");
  return 0;
}
