#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace veltribo {

// One 16x16 image block: width word, height word, 256 pixels.
inline constexpr std::size_t kFrameBytes = 260;
inline constexpr int kFrameSlots = 15;  // slot 0 unused, 1..14 cut from a strip
using FrameBank = std::array<std::uint8_t, kFrameBytes * kFrameSlots>;

inline constexpr std::size_t kLoadBufferBytes = 20000;
inline constexpr std::size_t kSpriteAreaBytes = 4000;

inline constexpr int kMaxStars = 200;  // starX/starY hold 0..starCount
inline constexpr int kMaxPuffs = 6;    // puff arrays hold 0..puffSlots
inline constexpr int kShotSlots = 100; // shot arrays hold 0..100

// All state of the game. Numbers are singles, whole-number fields included,
// because the world's arithmetic is single precision throughout.
struct GameState {
  // Sound
  std::array<std::string, 9> oplChannelRegs;
  std::array<std::string, 26> sfxLines;
  float sfxSelect = 0;
  std::int16_t sfxChannel = 0;

  // Controls and thrust
  std::string lastKey;
  float shipHeading = 0;
  float thrustNorth = 0, thrustEast = 0, thrustSouth = 0, thrustWest = 0;
  float throttle = 0;

  // Starfield
  float starCount = 0;
  float fieldHalfSize = 0;
  std::array<float, kMaxStars + 1> starX{};
  std::array<float, kMaxStars + 1> starY{};

  // Ship and gauge
  float shipX = 0, shipY = 0;
  float energy = 0;

  // Shots
  std::array<float, kShotSlots + 1> shotX{};
  std::array<float, kShotSlots + 1> shotY{};
  std::array<float, kShotSlots + 1> shotHeading{};
  float shotCount = 0;
  float shotCursor = 0;

  // Exhaust puffs
  float puffSlots = 0;
  float puffCount = 0;
  std::array<float, kMaxPuffs + 1> puffX{};
  std::array<float, kMaxPuffs + 1> puffY{};
  std::array<float, kMaxPuffs + 1> puffHeading{};
  std::array<float, kMaxPuffs + 1> puffAge{};

  // Opponent
  float foeX = 0, foeY = 0;
  float foeHeading = 0;
  float foeThrustNorth = 0, foeThrustEast = 0, foeThrustSouth = 0, foeThrustWest = 0;
  float foeClock = 0;
  float foeMode = 0;
  float foeTurnClock = 0;

  // Images
  std::array<std::uint8_t, kLoadBufferBytes> loadBuffer{};
  std::array<std::uint8_t, kSpriteAreaBytes> libiSprite{};
  std::array<std::uint8_t, kSpriteAreaBytes> biscSprite{};
  FrameBank shipFrames{};
  FrameBank foeFrames{};
};

}  // namespace veltribo
