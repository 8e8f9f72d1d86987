// The long soak: veltribo-soak [--passes N] [--seed N] [--data DIR]
// Runs the game in-process under seeded random keys, checks every invariant
// after every pass, and prints the figures. Exit status 0 when all held.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "io/standard_streams.h"
#include "soak.h"

int main(int argc, char** argv) {
  if (!veltribo::HoldStandardStreams()) return 1;
  std::uint64_t passes = 10'000'000, seed = 1;
  std::string data = VELTRIBO_DATA_DIR;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string opt = argv[i], value = argv[i + 1];
    if (opt == "--passes")
      passes = std::strtoull(value.c_str(), nullptr, 10);
    else if (opt == "--seed")
      seed = std::strtoull(value.c_str(), nullptr, 10);
    else if (opt == "--data")
      data = value;
    else {
      std::fprintf(stderr,
                   "veltribo-soak: unknown option '%s'; usage: veltribo-soak [--passes N] [--seed "
                   "N] [--data DIR]\n",
                   opt.c_str());
      return 2;
    }
  }
  // On a terminal, a line that says how far the soak is, once a second.
  std::function<void(std::uint64_t)> progress;
  const auto started = std::chrono::steady_clock::now();
  auto shown = started;
  if (::isatty(STDERR_FILENO)) {
    progress = [&](std::uint64_t done) {
      const auto now = std::chrono::steady_clock::now();
      if (now - shown < std::chrono::seconds(1)) return;
      shown = now;
      const double seconds = std::chrono::duration<double>(now - started).count();
      const double rate = static_cast<double>(done) / seconds;
      std::fprintf(stderr,
                   "\rveltribo-soak: %llu of %llu passes, %.0f a second, about %.0f s left  ",
                   static_cast<unsigned long long>(done), static_cast<unsigned long long>(passes),
                   rate, static_cast<double>(passes - done) / rate);
    };
  }
  const auto r = veltribo::soak::RunSoak(data, passes, seed, progress);
  if (progress) std::fputs("\n", stderr);
  std::printf("passes %llu, seed %llu, %.1f s (%.2f us a pass)\n",
              static_cast<unsigned long long>(r.passes), static_cast<unsigned long long>(seed),
              r.seconds, r.passes ? r.seconds * 1e6 / static_cast<double>(r.passes) : 0.0);
  std::printf("shots %llu, turns %llu, keys queued %llu (%llu lost to a full buffer)\n",
              static_cast<unsigned long long>(r.shots), static_cast<unsigned long long>(r.turns),
              static_cast<unsigned long long>(r.keysQueued),
              static_cast<unsigned long long>(r.keysDropped));
  std::printf("largest |coordinate|: stars %.3f, shots %.3f, opponent %.3f, puffs %.3f\n",
              r.maxStar, r.maxShot, r.maxFoe, r.maxPuff);
  std::printf("resident: %ld kB after 1%% of the passes, %ld kB at the end; peak %ld kB\n",
              r.rssAfterWarmUpKb, r.rssAtEndKb, r.peakRssKb);
  // Nothing of the game grows with the passes: after the warm-up the
  // resident size must stay put (a little slack for the allocator).
  const bool grew = r.rssAtEndKb - r.rssAfterWarmUpKb > 512;
  if (grew) std::printf("FAILED: memory grew over the run\n");
  if (!r.failure.empty()) std::printf("FAILED: %s\n", r.failure.c_str());
  return r.failure.empty() && !grew ? 0 : 1;
}
