#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "formats/key_names.h"
#include "game/game_state.h"
#include "platform/services.h"

namespace veltribo {

// The game: one GameState and the routines that act on it. Each routine lives
// in the source file of its own subsystem. Routines take no arguments and
// return nothing; they work on `state` and the services.
class Game {
 public:
  explicit Game(Host& host) : services_(host) {}

  GameState state;

  Services& services() { return services_; }
  const Screen& screen() const { return services_.screen(); }

  // Replaces the time of day as the seed of the star field.
  void OverrideSeed(double seed) { seedOverride_ = seed; }
  // The seed start-up used, so that a flight can be replayed.
  double seedUsed() const { return seedUsed_; }

  // Start-up, without the loop: the frontend decides when passes happen.
  void StartUp();
  // One pass of the main loop. The loop itself (passes until EndProgram or a
  // fault unwinds one) is the frontend's, so that it can pace them.
  void RunPass();

  // World
  void UpdateStarfield();
  void DrawShipAndGauge();
  void FireShot();
  void UpdateShots();
  void UpdateExhaust();
  void MoveExhaust();
  void UpdateOpponent();
  void SteerOpponent();
  void ResolveCollisions();

  // Sound
  void FillOplChannelRegs();
  void PlaySoundEffect();
  void WriteOplRegister(int reg, int value);

  // Files: a data file opened for reading, or the fault (at `where`) of one
  // that is not there.
  std::unique_ptr<InputFile> OpenDataFile(std::string_view fileName, FaultLocation where);

  // Images
  void LoadImageFile(std::string_view fileName, std::span<std::uint8_t> area);
  void LoadFrameStrip(std::string_view fileName, FrameBank& bank);
  void CutFrames(FrameBank& bank);

 private:
  Services services_;
  std::optional<double> seedOverride_;
  double seedUsed_ = 0;
};

// A slot of a frame bank as an image block.
inline std::span<const std::uint8_t> FrameSlot(const FrameBank& bank, int slot) {
  return std::span<const std::uint8_t>(bank).subspan(static_cast<std::size_t>(slot) * kFrameBytes,
                                                     kFrameBytes);
}

}  // namespace veltribo
