#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/game.h"
#include "support/fake_host.h"

namespace veltribo::fuzz {

// A broken promise is a crash to the fuzzer: say which one, then abort.
inline void Require(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
  std::abort();
}

// A host holding the four small, valid test images, built once and copied
// for each input.
inline const testing::FakeHost& ValidImages() {
  static const testing::FakeHost* host = [] {
    static testing::FakeHost h;
    testing::AddTestImages(h);
    return &h;
  }();
  return *host;
}

inline std::unique_ptr<testing::FakeHost> HostWithValidImages() {
  auto host = std::make_unique<testing::FakeHost>();
  host->files = ValidImages().files;
  return host;
}

}  // namespace veltribo::fuzz
