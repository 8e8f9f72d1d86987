// What a run says of itself to the frontends: whether it has outputs and
// whether one streams (which a replay's seeking and ending go by), how it
// ended once a stop comes after the end, and the machine's time of day.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "frontends/run/machine_host.h"
#include "frontends/run/run.h"
#include "support/scratch_folder.h"

namespace veltribo {
namespace {

namespace fs = std::filesystem;

Options Headless() {
  Options options;
  options.headless = true;
  options.dataDir = VELTRIBO_DATA_DIR;
  options.frames = 3;
  return options;
}

TEST(RunQueries, WhetherARunHasOutputsAndWhetherOneStreams) {
  const testing::ScratchFolder dir("run-queries");
  const std::string file = (dir.path() / "out").string();
  const struct {
    const char* what;
    std::string Options::*output;  // null: none
    std::string name;
    bool streams;
  } cases[] = {
      {"none", nullptr, "", false},
      {"a record", &Options::recordFile, file, false},
      {"a trace", &Options::traceFile, file, false},
      {"an FM log", &Options::oplLogFile, file, false},
      {"a WAV", &Options::wavFile, file, false},
      {"a screenshot", &Options::screenshotFile, file, false},
      {"a GIF", &Options::gifFile, file, false},
      {"a trace to a device", &Options::traceFile, "/dev/null", true},
      {"a WAV to a device", &Options::wavFile, "/dev/null", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Options options = Headless();
    if (c.output) options.*c.output = c.name;
    veltribo::Run run(options);
    ASSERT_TRUE(run.Prepare());
    EXPECT_EQ(run.hasOutputs(), c.output != nullptr);
    EXPECT_EQ(run.streamsOutputs(), c.streams);
    ASSERT_TRUE(run.Start());
    while (run.Step()) {
    }
    EXPECT_TRUE(run.Finish().errors.empty());
  }
}

// A stop that comes after the run ended (the window closed on a fault's
// report) leaves the end as it was.
TEST(RunQueries, AStopAfterTheEndKeepsHowTheRunEnded) {
  const testing::ScratchFolder dir("run-stop-after");
  for (const auto& file : fs::directory_iterator(VELTRIBO_DATA_DIR))
    fs::copy(file.path(), dir.path() / file.path().filename());
  // The first shot reads a sound file that is cut short: a fault.
  std::ofstream(dir.path() / "Various.sfx", std::ios::trunc) << "&h09\r\n";
  std::ofstream(dir.path() / "f.keys") << "1 down\n";
  for (const bool fault : {true, false}) {
    SCOPED_TRACE(fault ? "a fault" : "the frames run out");
    Options options = Headless();
    if (fault) {
      options.dataDir = dir.path().string();
      options.keysFile = (dir.path() / "f.keys").string();
      options.frames = 20;
    }
    veltribo::Run run(options);
    ASSERT_TRUE(run.Prepare());
    ASSERT_TRUE(run.Start());
    while (run.Step()) {
    }
    ASSERT_TRUE(run.ended());
    run.Stop();
    const Outcome outcome = run.Finish();
    EXPECT_EQ(outcome.fatal.has_value(), fault);
    EXPECT_EQ(outcome.status != 0, fault);
  }
}

// The time of day in hundredths of a second, as the machine's clock gives it.
TEST(RunQueries, TheTimeOfDayIsTheClocksInHundredths) {
  fm::AdlibCard card;
  MachineHost host(VELTRIBO_DATA_DIR, card);
  auto local = [](std::chrono::system_clock::time_point at) {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        at - std::chrono::system_clock::from_time_t(t))
                        .count();
    return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + double(ms / 10) / 100.0;
  };
  int seen = 0;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1050);
       std::chrono::steady_clock::now() < end;) {
    const double before = local(std::chrono::system_clock::now());
    const double now = host.SecondsSinceMidnight();
    const double after = local(std::chrono::system_clock::now());
    if (after < before) continue;  // midnight
    ASSERT_GE(now, before - 1e-9);
    ASSERT_LE(now, after + 1e-9);
    const double hundredths = now * 100;
    ASSERT_NEAR(hundredths, std::round(hundredths), 1e-6);
    ++seen;
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace veltribo
