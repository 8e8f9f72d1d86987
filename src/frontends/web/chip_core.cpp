// The FM chip for the page's audio thread: the desktop's chip, at its own
// rate and the run's volume, fed register writes and rendered into a buffer
// the worklet reads.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <span>

#include "fm/opl_chip.h"
#include "fm/volume.h"

namespace {
std::unique_ptr<veltribo::fm::OplChip> chip;
std::int16_t buffer[4096];
}  // namespace

extern "C" {

// `core`: fm::ChipCore's number (facts.js has them); any other, the exact one.
EMSCRIPTEN_KEEPALIVE std::int16_t* chip_open(int core) {
  using veltribo::fm::ChipCore;
  chip = std::make_unique<veltribo::fm::OplChip>(
      core == static_cast<int>(ChipCore::kFast) ? ChipCore::kFast : ChipCore::kExact);
  return buffer;
}

EMSCRIPTEN_KEEPALIVE void chip_write(int reg, int value) {
  chip->Write(static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value));
}

// 0..100, as the desktop's --volume.
EMSCRIPTEN_KEEPALIVE void chip_set_volume(int volume) {
  chip->SetGain(veltribo::fm::VolumeGain(volume));
}

// Renders `frames` (at most 4096) samples into the buffer.
EMSCRIPTEN_KEEPALIVE void chip_render(int frames) {
  chip->Render(std::span(buffer, static_cast<std::size_t>(frames)));
}

}  // extern "C"
