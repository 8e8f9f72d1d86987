#include "game/game.h"

namespace veltribo {
namespace {

constexpr float kEnergyRegrowth = 0.05f;
constexpr float kEnergyFull = 100;
constexpr int kGaugeFrameColour = 80;
constexpr int kGaugeFillColour = 100;

}  // namespace

void Game::DrawShipAndGauge() {
  GameState& s = state;
  Services& sv = services_;

  // The frame's black background repaints the whole ship square, so the ship
  // needs no erase of its own.
  sv.PutBlock(s.shipX, s.shipY, FrameSlot(s.shipFrames, RoundToInt(s.shipHeading)));

  // One row of fill per 5 energy. The blank edge sits just above the fill so
  // that a row lost to a shot disappears; the frame then repaints its sides.
  const double rows = double(s.energy) / 5;
  sv.DrawBox(309, static_cast<float>(198 - rows), 316, 199, 0);
  sv.FillBox(310, static_cast<float>(199 - rows), 315, 198, kGaugeFillColour);
  sv.DrawBox(309, 178, 316, 199, kGaugeFrameColour);

  s.energy = static_cast<float>(double(s.energy) + double(kEnergyRegrowth));
  if (s.energy > kEnergyFull) s.energy = kEnergyFull;
}

}  // namespace veltribo
