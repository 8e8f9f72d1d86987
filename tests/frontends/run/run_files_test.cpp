// The run's own files (the settings, the data folder and the data files) are
// asked of the machine: a call made to fail there shows in what the run says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "frontends/config/data_folder.h"
#include "frontends/run/machine_host.h"
#include "frontends/config/settings.h"
#include "io/path_text.h"
#include "support/scratch_folder.h"
#include "support/watched_machine.h"

namespace veltribo {
namespace {

namespace fs = std::filesystem;

const std::string kDenied = Error::FromErrno(EACCES).message;

TEST(RunFiles, TheSettingsFileOutOfReachIsPassedOverWithTheMachinesReason) {
  const testing::ScratchFolder dir("veltribo-run-files");
  const std::string path = TextOf(dir / "veltribo.conf");
  std::ofstream(dir / "veltribo.conf") << "volume = 50\n";
  testing::WatchedMachine machine;
  machine.Fail("stat", 1, EACCES);
  Options options;
  auto read = ReadSettings(path, SettingsNeed::kMayBePassedOver, &options);
  ASSERT_TRUE(read) << read.message();
  EXPECT_EQ(*read, "cannot read settings " + path + ": " + kDenied + "; going on without them");
  machine.Fail("stat", 1, ENOENT);
  read = ReadSettings(path, SettingsNeed::kMayBePassedOver, &options);
  ASSERT_TRUE(read) << read.message();
  EXPECT_EQ(*read, "") << "missing, the default file is no error";
  EXPECT_FALSE(options.volume) << "nothing read either time";
}

TEST(RunFiles, TheDataFolderIsLookedForThroughTheMachine) {
  testing::WatchedMachine machine;
  machine.Fail("stat", 1, ENOENT);  // no folder holds the data
  const DataFolder found = FindDataFolder("/program", "/player");
  EXPECT_EQ(found.dir, "");
#ifdef _WIN32
  ASSERT_EQ(found.tried.size(), 3u) << "no install's folder on Windows";
#else
  ASSERT_EQ(found.tried.size(), 4u);
#endif
  EXPECT_EQ(found.tried[0], TextOf(fs::current_path())) << "the current folder, by its name";
  const auto calls = machine.calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "current-folder"), calls.end());
}

TEST(RunFiles, ADataFileIsOpenedAndReadThroughTheMachine) {
  const testing::ScratchFolder dir("veltribo-run-files");
  std::ofstream(dir / "earths.ani") << "bytes";
  fm::AdlibCard card;
  MachineHost host(TextOf(dir.path()), card);
  {
    testing::WatchedMachine machine;
    machine.Fail("open", 1, EACCES);
    const OpenResult opened = host.OpenFile("earths.ani");
    EXPECT_EQ(opened.status, OpenStatus::kFileNotFound);
    EXPECT_EQ(opened.reason, kDenied + " (in the folder " + TextOf(dir.path()) + ")");
  }
  {
    // A read that fails ends the data, as the end of the file would.
    testing::WatchedMachine machine;
    machine.Fail("read", 1, EIO);
    OpenResult opened = host.OpenFile("earths.ani");
    ASSERT_EQ(opened.status, OpenStatus::kOk);
    std::uint8_t buffer[16];
    EXPECT_EQ(opened.file->Read(buffer, sizeof buffer), 0u);
  }
  {
    // A data file whose folder cannot be asked about is as one whose folder is not there.
    testing::WatchedMachine machine;
    machine.Fail("stat", 1, EACCES);
    const OpenResult opened = host.OpenFile("missing.ani");
    EXPECT_EQ(opened.status, OpenStatus::kPathNotFound);
  }
}

}  // namespace
}  // namespace veltribo
