#include <cmath>

#include "formats/image_file.h"
#include "game/game.h"

namespace veltribo {
void Game::StartUp() {
  GameState& s = state;
  Services& sv = services_;

  FillOplChannelRegs();
  sv.ClearScreen();
  sv.SetGraphicsMode();
  sv.SetForegroundColour(7);
  seedUsed_ = seedOverride_ ? *seedOverride_ : static_cast<double>(sv.SecondsSinceMidnight());
  sv.SeedRandom(seedUsed_);

  s.starCount = 200;
  s.fieldHalfSize = 400;
  s.shipHeading = 1;
  s.shipX = 160;
  s.shipY = 100;
  s.thrustEast = s.thrustWest = s.thrustSouth = s.thrustNorth = 0;
  s.shotCursor = 0;
  s.shotCount = 0;

  s.energy = 100;
  s.puffSlots = 6;
  s.puffCount = s.puffSlots;

  s.puffX.fill(0);
  s.puffY.fill(0);
  s.puffHeading.fill(0);
  s.puffAge.fill(0);
  const int halfPuffs = static_cast<int>(std::floor(s.puffSlots / 2.0));
  for (int i = 1; i <= halfPuffs; ++i) {
    s.puffAge[i] = static_cast<float>(i * 32);
    s.puffX[i] = static_cast<float>(double(s.shipX) + 8);
    s.puffY[i] = static_cast<float>(double(s.shipY) + 8);
    s.puffHeading[i] = s.shipHeading;
  }

  s.foeHeading = 1;
  s.foeX = 100;
  s.foeY = 50;
  s.foeThrustEast = s.foeThrustWest = s.foeThrustSouth = s.foeThrustNorth = 0;

  s.starX.fill(0);
  s.starY.fill(0);

  LoadFrameStrip(kShipStrip.name, s.shipFrames);
  LoadFrameStrip(kFoeStrip.name, s.foeFrames);
  LoadImageFile(kWorldSprite1.name, s.libiSprite);
  LoadImageFile(kWorldSprite2.name, s.biscSprite);
  // A world sprite too large for its put zone would fail the put the first
  // time it scrolled into view; refuse it now instead of in the middle of play,
  // but only once every file has loaded, so that the loads' own faults come first.
  auto checkFits = [&](std::span<const std::uint8_t> area, const ImageRole& role) {
    if (!role.Fits(BlockWidth(area), BlockHeight(area)))
      sv.FatalErrorReport(ErrorCode::kIllegalFunctionCall, fault_site::kSpriteTooLarge,
                          std::string(role.name) + ": sprite larger than its put zone allows");
  };
  checkFits(s.libiSprite, kWorldSprite1);
  checkFits(s.biscSprite, kWorldSprite2);

  sv.ClearScreen();

  const int stars = RoundToInt(s.starCount);
  const double h = s.fieldHalfSize;
  for (int i = 1; i <= stars; ++i) {
    const double r1 = sv.RandomUnit();
    s.starX[i] = static_cast<float>(std::floor(r1 * h * 2) - h);
    const double r2 = sv.RandomUnit();
    s.starY[i] = static_cast<float>(std::floor(r2 * h * 2) - h);
  }
}

}  // namespace veltribo
