#pragma once

#include <cstdint>

namespace veltribo {

// A small, fast generator (SplitMix64); only its 24 high bits are used.
class RandomGenerator {
 public:
  void Seed(double seed);
  // A multiple of 2^-24 in [0, 1).
  float Unit();

 private:
  std::uint64_t state_ = 0x853C49E6748FEA9Bull;
};

}  // namespace veltribo
