#include <cmath>
#include <utility>

#include "game/game.h"

namespace veltribo {
namespace {

// World sprite 1's contact disc and the bands that decide which axes reflect.
constexpr double kSpriteRefX = 30, kSpriteRefY = 25;
constexpr float kSpriteContact = 32;
constexpr double kBandTop = -5, kBandBottom = 55;  // rows, relative to the sprite's top
constexpr double kBandLeft = 0, kBandRight = 60;   // columns, relative to its left
constexpr float kShipContact = 12;
constexpr double kHalfShip = 8;

float Distance(double ax, double ay, double bx, double by) {
  const double dx = ax - bx, dy = ay - by;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

// Reflects a craft centred at (cx, cy) off world sprite 1 anchored at
// (sx, sy): swapping opposite components reverses the motion on that axis.
void Bounce(double cx, double cy, double sx, double sy, float& north, float& east, float& south,
            float& west) {
  if (!(Distance(cx, cy, sx + kSpriteRefX, sy + kSpriteRefY) < kSpriteContact)) return;
  const float w = west, e = east, n = north, so = south;
  if (sy + kBandTop < cy && cy < sy + kBandBottom) {
    east = w;
    west = e;
  }
  if (sx + kBandLeft < cx && cx < sx + kBandRight) {
    south = n;
    north = so;
  }
}

}  // namespace

void Game::ResolveCollisions() {
  GameState& s = state;
  const double shipCx = double(s.shipX) + kHalfShip, shipCy = double(s.shipY) + kHalfShip;
  const double sx = s.starX[1], sy = s.starY[1];

  Bounce(shipCx, shipCy, sx, sy, s.thrustNorth, s.thrustEast, s.thrustSouth, s.thrustWest);

  const double foeCx = double(s.foeX) + kHalfShip, foeCy = double(s.foeY) + kHalfShip;
  Bounce(foeCx, foeCy, sx, sy, s.foeThrustNorth, s.foeThrustEast, s.foeThrustSouth,
         s.foeThrustWest);

  // Touching ships trade their motion, each taking what the other had.
  if (Distance(shipCx, shipCy, foeCx, foeCy) < kShipContact) {
    std::swap(s.thrustEast, s.foeThrustEast);
    std::swap(s.thrustWest, s.foeThrustWest);
    std::swap(s.thrustSouth, s.foeThrustSouth);
    std::swap(s.thrustNorth, s.foeThrustNorth);
  }
}

}  // namespace veltribo
