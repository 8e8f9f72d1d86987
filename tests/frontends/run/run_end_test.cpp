// How a run ends and what its outputs then hold: a record says where its
// flight ended, however it ended, and replays to the same trace and stops;
// a second signal never leaves some outputs new and others old.
#include <gtest/gtest.h>
#include <signal.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "formats/key_names.h"
#include "frontends/run/run.h"
#include "frontends/run/stop_signals.h"
#include "support/scratch_folder.h"
#include "support/watched_machine.h"

namespace veltribo {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string LastLine(const std::string& text) {
  const auto end = text.rfind('\n', text.size() - 2);
  return text.substr(end == std::string::npos ? 0 : end + 1);
}

// Fires every seventh pass, and gives Esc before pass `esc` (0: never).
class Player : public PassObserver {
 public:
  Player(Run& run, std::uint64_t esc) : run_(run), esc_(esc) {}
  void BeforePass(std::uint64_t pass) override {
    if (pass % 7 == 0) run_.keyboard().Push(keys::kDown);
    if (pass == esc_) run_.keyboard().Push(keys::kEsc);
  }

 private:
  Run& run_;
  std::uint64_t esc_;
};

Options Flight(const fs::path& dir) {
  Options options;
  options.headless = true;
  options.dataDir = VELTRIBO_DATA_DIR;
  options.recordFile = (dir / "r.keys").string();
  options.traceFile = (dir / "t").string();
  return options;
}

TEST(RunEnd, EveryWayAFlightEndsLeavesARecordThatReplaysToItsTraceAndStops) {
  struct Case {
    const char* what;
    std::optional<std::uint64_t> frames;
    std::uint64_t esc;        // Esc given before this pass (0: none)
    std::uint64_t stopAfter;  // Run::Stop after this many passes (0: never)
    std::string lastLine;     // of the record
  };
  const Case cases[] = {
      {"Esc", std::nullopt, 40, 0, "40 esc\n"},
      {"Esc before --frames", 100, 40, 0, "40 esc\n"},
      // The run's bound, not the flight's end: the record is as it always was,
      // and replays the same with the same --frames.
      {"--frames", 30, 0, 0, "28 down\n"},
      // A closed window, a signal, an output that failed: Esc in the pass after the last.
      {"stopped from outside", std::nullopt, 0, 25, "26 esc\n"},
      {"stopped before --frames", 100, 0, 25, "26 esc\n"},
      {"stopped after a key", std::nullopt, 0, 28, "29 esc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::ScratchFolder dir("veltribo-run-end");
    Options options = Flight(dir.path());
    options.frames = c.frames;
    std::uint64_t flown = 0;
    {
      veltribo::Run run(options);
      Player player(run, c.esc);
      run.AddObserver(&player);
      ASSERT_TRUE(run.Prepare().ok());
      ASSERT_TRUE(run.Start());
      while (run.Step())
        if (run.passesDone() == c.stopAfter) run.Stop();
      flown = run.passesDone();
      ASSERT_EQ(run.Finish().status, 0);
    }
    const std::string record = Read(dir.path() / "r.keys");
    EXPECT_EQ(LastLine(record), c.lastLine) << record;
    std::size_t ends = 0;
    for (auto at = record.find(" esc\n"); at != std::string::npos;
         at = record.find(" esc\n", at + 1))
      ++ends;
    EXPECT_EQ(ends, c.lastLine.find(" esc") != std::string::npos ? 1u : 0u) << "one end at most";
    // The replay: the record alone, with the same --frames where the run had it.
    Options again = Flight(dir.path());
    again.keysFile = options.recordFile;
    again.recordFile.clear();
    again.traceFile = (dir.path() / "again").string();
    again.frames = c.frames;
    veltribo::Run replay(again);
    ASSERT_TRUE(replay.Prepare().ok());
    EXPECT_TRUE(replay.endsByItself());
    ASSERT_TRUE(replay.Start());
    while (replay.Step() && replay.passesDone() < 10 * flown + 10) {
    }
    EXPECT_EQ(replay.passesDone(), flown);
    ASSERT_EQ(replay.Finish().status, 0);
    EXPECT_EQ(Read(dir.path() / "again"), Read(dir.path() / "t"));
  }
}

#ifndef _WIN32  // fork, and signals sent to oneself
// In a process of its own (the signals end it): a flight stopped by a first
// signal, and a second one at a chosen step of the commit. Before the
// outputs take their places, every old file stays; once they have begun,
// every one is new; never a mix, and never a temporary file left.
TEST(RunEnd, ASecondSignalDuringTheCommitLeavesEveryOutputOldOrEveryOneNew) {
  struct Case {
    const char* call;  // the machine's call the second signal comes before
    bool renewed;
  };
  for (const Case c : {Case{"sync", false}, Case{"replace", true}}) {
    SCOPED_TRACE(c.call);
    const testing::ScratchFolder dir("veltribo-run-commit");
    Options options = Flight(dir.path());
    options.oplLogFile = (dir.path() / "o").string();
    options.wavFile = (dir.path() / "w").string();
    const char* outputs[] = {"r.keys", "t", "o", "w"};
    for (const char* f : outputs) std::ofstream(dir.path() / f) << "old";
    const pid_t child = ::fork();
    if (child == 0) {
      InstallStopSignals();
      veltribo::Run run(options);
      if (!run.Prepare().ok() || !run.Start()) ::_exit(90);
      for (int i = 0; i < 10; ++i) run.Step();
      ::raise(SIGUSR1);
      if (run.Step()) ::_exit(91);  // the first signal ends the flight as Esc would
      testing::WatchedMachine machine;
      machine.Before(c.call, [] { ::raise(SIGUSR2); });
      static_cast<void>(run.Finish());
      ::_exit(92);  // the second signal did not end the program
    }
    int raw = 0;
    ASSERT_EQ(::waitpid(child, &raw, 0), child);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 128 + SIGUSR2);
    for (const char* f : outputs) {
      SCOPED_TRACE(f);
      EXPECT_EQ(Read(dir.path() / f) == "old", !c.renewed);
    }
    if (c.renewed) EXPECT_EQ(LastLine(Read(dir.path() / "r.keys")), "11 esc\n");
    for (const auto& e : fs::directory_iterator(dir.path()))
      EXPECT_NE(e.path().filename().string().rfind(".vt", 0), 0u) << e.path();
  }
}

#endif

}  // namespace
}  // namespace veltribo
