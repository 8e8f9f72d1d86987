// A seek in the replay of a one-hour flight, against the time the headless
// runner takes to fly it through, and the memory the kept states take per
// hour. Prints one line of figures; its command and targets are in README.
//   build/release/bench/bench_replay_seek [hours]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontends/run/run.h"
#include "frontends/shell/play_session.h"

namespace {

using namespace veltribo;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const double hours = argc > 1 ? std::atof(argv[1]) : 1.0;
  const auto passes = static_cast<std::uint64_t>(hours * 3600 * kPassesPerSecond);
  const auto file = std::filesystem::temp_directory_path() /
                    ("veltribo-bench-replay-" + std::to_string(::getpid()) + ".keys");
  {
    // Turns, thrust and shots all the way, as a player flies.
    std::ofstream out(file);
    out << "seed 4242\n5 up\n";
    const char* keys[] = {"left", "down", "right", "up", "down", "left"};
    for (std::uint64_t pass = 20, i = 0; pass < passes; pass += 23, ++i)
      out << pass << ' ' << keys[i % 6] << '\n';
    out << passes << " esc\n";
  }
  Options options;
  options.dataDir = VELTRIBO_DATA_DIR;
  options.keysFile = file.string();

  auto start = Clock::now();
  {
    Run run(options);
    if (!run.Prepare() || !run.Start()) return 1;
    while (run.Step()) {
    }
  }
  const double headless = Since(start);

  PlaySession session({});
  if (!session.Begin(options)) return 1;
  start = Clock::now();
  session.Start(start);
  while (!session.theatre()->built()) session.Tick(start);
  const double built = Since(start);
  const std::size_t kept = session.theatre()->bytesKept();

  // To the end, and back to the middle: each the kept state before and the passes after it.
  start = Clock::now();
  session.Key({.key = "end"}, false, start);
  const double toEnd = Since(start);
  const std::uint64_t end = session.passShown();
  start = Clock::now();
  session.Key({.key = "home"}, false, start);
  for (int i = 0; i < 1; ++i) session.Key({.key = "end"}, false, start);
  session.Key({.key = "left"}, false, start);
  const double back = Since(start);
  session.Stop();
  std::filesystem::remove(file);

  std::printf(
      "replay of %.2f h (%llu passes): headless %.3f s; kept states built in %.3f s; "
      "seek to the end %.3f ms = 1/%.0f of headless (target <= 1/50); end, home, end, 5 s back "
      "%.3f ms; kept %.1f MB = %.1f MB per hour (target <= 64)\n",
      hours, static_cast<unsigned long long>(end), headless, built, toEnd * 1e3, headless / toEnd,
      back * 1e3, kept / 1e6, kept / 1e6 / hours);
  const bool met = headless / toEnd >= 50 && kept / 1e6 / hours <= 64;
  return met ? 0 : 2;
}
