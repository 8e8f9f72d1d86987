#include "platform/random.h"

#include <bit>

namespace veltribo {

void RandomGenerator::Seed(double seed) {
  // Mix the seed's bit pattern so that nearby seeds give unrelated fields.
  state_ = std::bit_cast<std::uint64_t>(seed) ^ 0x9E3779B97F4A7C15ull;
}

float RandomGenerator::Unit() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<float>(static_cast<double>(z >> 40) * 0x1p-24);
}

}  // namespace veltribo
