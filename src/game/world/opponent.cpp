#include "game/game.h"
#include "game/motion.h"

namespace veltribo {
namespace {

constexpr float kClockCycle = 800;  // four modes of 200 frames
constexpr float kTurnDelay = 10;    // frames between two heading steps
constexpr float kFoeGain = 0.01f;
constexpr float kFoeDecay = -0.002f;
constexpr float kFoeCap = 0.5f;
constexpr double kFoeSpeed = 4;

// The heading the current mode steers towards, or 0 when no rule applies:
// mode 1 chases across, mode 2 up and down, modes 3 and 4 along the diagonals.
float TargetHeading(float mode, float foeX, float foeY, float shipX, float shipY) {
  if (mode == 1) {
    if (foeX < shipX) return 3;
    if (foeX > shipX) return 7;
  } else if (mode == 2) {
    if (foeY < shipY) return 5;
    if (foeY > shipY) return 1;
  } else if (mode == 3) {
    if (foeX < shipX && foeY < shipY) return 4;
    if (foeX > shipX && foeY > shipY) return 8;
  } else if (mode == 4) {
    if (foeY < shipY && foeX > shipX) return 6;
    if (foeY > shipY && foeX < shipX) return 2;
  }
  return 0;
}

}  // namespace

void Game::UpdateOpponent() {
  GameState& s = state;
  Services& sv = services_;

  // The box is a pixel wider and taller than the sprite, and is cleared
  // whether or not the sprite was drawn.
  sv.FillBox(s.foeX, s.foeY, static_cast<float>(double(s.foeX) + 16),
             static_cast<float>(double(s.foeY) + 16), 0);

  // The opponent scrolls with the puffs and shots, at twice the far stars' pace.
  motion::ScrollPoint(s.foeX, s.foeY,
                      motion::ThrustScroll(s.throttle, s.thrustNorth, s.thrustEast, s.thrustSouth,
                                           s.thrustWest, 2));
  motion::WrapPoint(s.foeX, s.foeY, s.fieldHalfSize);

  SteerOpponent();

  // Drawn only while the whole sprite is on the screen.
  if (s.foeX > 0 && s.foeY > 0 && s.foeX < 304 && s.foeY < 184)
    sv.PutBlock(s.foeX, s.foeY, FrameSlot(s.foeFrames, RoundToInt(s.foeHeading)));
}

void Game::SteerOpponent() {
  GameState& s = state;

  s.foeClock = static_cast<float>(double(s.foeClock) + 1);
  if (s.foeClock > kClockCycle) s.foeClock = 1;

  if (s.foeClock <= 200)
    s.foeMode = 1;
  else if (s.foeClock <= 400)
    s.foeMode = 2;
  else if (s.foeClock <= 600)
    s.foeMode = 3;
  else
    s.foeMode = 4;

  // One step at a time, along the numbering: from 8 towards 1 it turns back
  // through 7, 6, ... rather than across.
  const float target = TargetHeading(s.foeMode, s.foeX, s.foeY, s.shipX, s.shipY);
  if (target != 0 && s.foeHeading != target) {
    s.foeTurnClock = static_cast<float>(double(s.foeTurnClock) + 1);
    if (s.foeTurnClock > kTurnDelay) {
      s.foeTurnClock = 1;
      s.foeHeading = static_cast<float>(double(s.foeHeading) + (s.foeHeading < target ? 1 : -1));
    }
  }

  motion::Propel({s.foeThrustNorth, s.foeThrustEast, s.foeThrustSouth, s.foeThrustWest},
                 s.foeHeading, kFoeGain, kFoeCap, kFoeDecay);

  // Its own thrust carries it against the way the world scrolls, four times
  // each component per pass (the pace of the world at full throttle).
  motion::ScrollPoint(s.foeX, s.foeY,
                      motion::ThrustScroll(1, s.foeThrustNorth, s.foeThrustEast, s.foeThrustSouth,
                                           s.foeThrustWest, -kFoeSpeed));
}

}  // namespace veltribo
