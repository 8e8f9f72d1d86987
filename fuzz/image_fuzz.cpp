// Any bytes as one of the four image files, the other three valid, through
// start-up: loading, the strip put and frame cutting, and the size checks.
// Whatever loads must then draw without a fault at the far corners of the
// zones the world puts it in.
#include <cstdint>
#include <vector>

#include "formats/image_file.h"
#include "fuzz_support.h"

#ifndef VELTRIBO_FUZZ_ROLE
#error "VELTRIBO_FUZZ_ROLE names the image file this target feeds"
#endif

using namespace veltribo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto host = fuzz::HostWithValidImages();
  host->SetFile(VELTRIBO_FUZZ_ROLE, std::vector<std::uint8_t>(data, data + size));
  auto game = std::make_unique<Game>(*host);
  game->OverrideSeed(1);
  try {
    game->StartUp();
  } catch (const FatalError& e) {
    fuzz::Require(
        e.code == ErrorCode::kBadFileMode || e.code == ErrorCode::kIllegalFunctionCall,
        "an image fault other than a bad file or an illegal call: " + std::string(e.message()));
    return 0;
  }

  GameState& s = game->state;
  for (const FrameBank* bank : {&s.shipFrames, &s.foeFrames})
    for (int slot = 1; slot <= 14; ++slot) {
      const auto block = FrameSlot(*bank, slot);
      fuzz::Require(ReadWord(block, 0) == 128 && ReadWord(block, 2) == 16,
                    "a cut frame that is not a 16x16 block");
    }

  // Both world sprites at the last corner of their put zones, then at the
  // first, and every ship heading drawn once.
  // (A sprite is put while 2 < x < 320 - its largest width, and likewise down.)
  auto last = [](int screen, int largest) { return static_cast<float>(screen - largest) - 0.1f; };
  const float corners[2][4] = {{last(kScreenWidth, kWorldSprite1.width),
                                last(kScreenHeight, kWorldSprite1.height),
                                last(kScreenWidth, kWorldSprite2.width),
                                last(kScreenHeight, kWorldSprite2.height)},
                               {2.1f, 2.1f, 2.1f, 2.1f}};
  try {
    for (const auto& c : corners) {
      s.starX[1] = c[0];
      s.starY[1] = c[1];
      s.starX[2] = c[2];
      s.starY[2] = c[3];
      game->RunPass();
    }
    for (int heading = 1; heading <= 8; ++heading) {
      game->services().keyboard().Push(keys::kRight);
      game->RunPass();
    }
  } catch (const FatalError& e) {
    fuzz::Require(false, "images that loaded faulted in play: " + std::string(e.message()) + " (" +
                             e.detail + ")");
  }
  return 0;
}
