// The machine's calls as their callers rely on them: a failure carries the
// system's number beside its reason, folders are made to any depth, and the
// readers of this library ask the machine for every byte (a call made to
// fail shows in what they say).
#include "io/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "formats/palette.h"
#include "io/input_stream.h"
#include "io/path_text.h"
#include "io/png_io.h"
#include "support/scratch_folder.h"
#include "support/watched_machine.h"

namespace veltribo {
namespace {

namespace fs = std::filesystem;

class MachineTest : public ::testing::Test {
 protected:
  std::string At(const std::string& name) const { return TextOf(scratch_ / name); }
  void Put(const std::string& name) const { std::ofstream(scratch_ / name) << "text"; }
  testing::ScratchFolder scratch_{"veltribo-machine"};
};

TEST_F(MachineTest, AFailureCarriesTheSystemsNumberBesideItsReason) {
  Put("file");
  Machine& machine = SystemMachine();
  auto failed = [](const auto& result) { return result ? Status() : Status(result.error()); };
  const int folder = machine.OpenFolder(TextOf(scratch_.path())).value_or(-1);
  ASSERT_GE(folder, 0);
  const struct {
    const char* call;
    Status status;
    int errnum;
  } cases[] = {
      {"open a missing file", failed(machine.Open(At("missing"), OpenFor::kRead)), ENOENT},
      {"stat a missing file", failed(machine.Stat(At("missing"))), ENOENT},
      {"create a file that exists", failed(machine.Open(At("file"), OpenFor::kCreateNew)), EEXIST},
      {"link to a taken name", machine.LinkIn(folder, "file", "file"), EEXIST},
      {"make a folder that exists", machine.MakeFolder(TextOf(scratch_.path())), EEXIST},
      {"remove a missing file", machine.RemoveIn(folder, "missing"), ENOENT},
      {"create a file that exists in a folder", failed(machine.CreateIn(folder, "file")), EEXIST},
      {"open a missing folder", failed(machine.OpenFolder(At("missing"))), ENOENT},
      {"list a missing folder", failed(machine.ListFolder(At("missing"))), ENOENT},
  };
  static_cast<void>(machine.Close(folder));
  for (const auto& c : cases) {
    ASSERT_FALSE(c.status) << c.call;
    EXPECT_EQ(c.status.error().errnum, c.errnum) << c.call;
    EXPECT_FALSE(c.status.message().empty()) << c.call;
    // Said of what was being done, it is the same failure.
    const Error said = c.status.error().Of("cannot write x");
    EXPECT_EQ(said.errnum, c.errnum) << c.call;
    EXPECT_EQ(said.message, "cannot write x: " + c.status.message()) << c.call;
  }
}

// The cheap question for the kind answers as the full one does, for every
// kind a file number can be.
TEST_F(MachineTest, TheKindOfAFileNumberIsTheOneItsFullStatGives) {
  Put("file");
  Machine& machine = SystemMachine();
  int fds[2] = {-1, -1};
#ifdef _WIN32
  ASSERT_EQ(::_pipe(fds, 256, _O_BINARY), 0);
  const char* device = "NUL";
#else
  ASSERT_EQ(::pipe(fds), 0);
  const char* device = "/dev/null";
#endif
  const struct {
    const char* what;
    int fd;
    FileInfo::Type type;
  } cases[] = {
      {"a file", machine.Open(At("file"), OpenFor::kRead).value_or(-1), FileInfo::Type::kFile},
      {"a folder", machine.OpenFolder(TextOf(scratch_.path())).value_or(-1),
       FileInfo::Type::kFolder},
      {"a folder opened to read",
       machine.Open(TextOf(scratch_.path()), OpenFor::kRead).value_or(-1), FileInfo::Type::kFolder},
      {"a device", machine.Open(device, OpenFor::kRead).value_or(-1), FileInfo::Type::kDevice},
      {"a pipe", fds[0], FileInfo::Type::kFifo},
  };
  for (const auto& c : cases) {
    ASSERT_GE(c.fd, 0) << c.what;
    auto kind = machine.KindOpen(c.fd);
    auto full = machine.StatOpen(c.fd);
    ASSERT_TRUE(kind) << c.what << ": " << kind.message();
    ASSERT_TRUE(full) << c.what << ": " << full.message();
    EXPECT_EQ(*kind, c.type) << c.what;
    EXPECT_EQ(full->type, c.type) << c.what;
  }
  for (const auto& c : cases) static_cast<void>(machine.Close(c.fd));
  static_cast<void>(machine.Close(fds[1]));
}

// A file number closed and given again, here to a pipe, is of its new kind,
// whatever was known of the file it was.
TEST_F(MachineTest, ANumberGivenAgainIsOfItsNewKind) {
  Put("file");
  Machine& machine = SystemMachine();
  for (int round = 0; round < 3; ++round) {
    const int file = machine.Open(At("file"), OpenFor::kRead).value_or(-1);
    ASSERT_GE(file, 0);
    ASSERT_EQ(machine.KindOpen(file).value_or(FileInfo::Type::kOther), FileInfo::Type::kFile);
    ASSERT_TRUE(machine.Close(file));
    int fds[2] = {-1, -1};
#ifdef _WIN32
    ASSERT_EQ(::_pipe(fds, 256, _O_BINARY), 0);
#else
    ASSERT_EQ(::pipe(fds), 0);
#endif
    EXPECT_EQ(fds[0], file) << "the file's number, given again";
    EXPECT_EQ(machine.KindOpen(fds[0]).value_or(FileInfo::Type::kOther), FileInfo::Type::kFifo);
    // Nothing written yet: a pipe waits, where a file would have ended.
    const Status waited = machine.WaitToRead(fds[0], 20);
    ASSERT_FALSE(waited) << "did not wait";
    EXPECT_EQ(waited.error().errnum, ETIMEDOUT) << waited.message();
    static_cast<void>(machine.Close(fds[0]));
    static_cast<void>(machine.Close(fds[1]));
  }
}

TEST_F(MachineTest, FoldersAreMadeToAnyDepthAndOneThereAlreadyIsNoError) {
  const std::string deep = At("a/b/c");
  ASSERT_TRUE(MakeFolders(deep));
  EXPECT_TRUE(fs::is_directory(PathOf(deep)));
  EXPECT_TRUE(MakeFolders(deep)) << "there already";
  Put("file");
  EXPECT_FALSE(MakeFolders(At("file"))) << "a file in the folder's place";
  EXPECT_FALSE(MakeFolders(At("file/below"))) << "a file in the way";
  EXPECT_FALSE(fs::exists(PathOf(At("file/below"))));
}

// Every name in it, of files and folders alike, and no "." or "..".
TEST_F(MachineTest, AFolderListsItsNames) {
  Put("file");
  ASSERT_TRUE(MakeFolders(At("sub/deeper")));
  auto names = TheMachine().ListFolder(TextOf(scratch_.path()));
  ASSERT_TRUE(names) << names.message();
  std::sort(names->begin(), names->end());
  EXPECT_EQ(*names, (std::vector<std::string>{"file", "sub"}));
  // The same of a folder held open.
  auto held = TheMachine().OpenFolder(TextOf(scratch_.path()));
  ASSERT_TRUE(held) << held.message();
  auto in = TheMachine().ListIn(*held);
  static_cast<void>(TheMachine().Close(*held));
  ASSERT_TRUE(in) << in.message();
  std::sort(in->begin(), in->end());
  EXPECT_EQ(*in, *names);
  const auto empty = TheMachine().ListFolder(At("sub/deeper"));
  ASSERT_TRUE(empty) << empty.message();
  EXPECT_TRUE(empty->empty());
}

TEST_F(MachineTest, TheCurrentFolderIsTheOneRelativeNamesStartFrom) {
  auto here = TheMachine().CurrentFolder();
  ASSERT_TRUE(here) << here.message();
  EXPECT_EQ(fs::weakly_canonical(PathOf(*here)), fs::weakly_canonical(fs::current_path()));
}

TEST_F(MachineTest, EveryReaderOfFilesAsksTheMachine) {
  const std::string png = At("picture.png");
  ASSERT_TRUE(WriteIndexedPng(png, 2, 1, std::vector<std::uint8_t>{1, 2}, DefaultPalette()));
  const std::string full = Error::FromErrno(ENOSPC).message;
  auto said = [](const auto& result) { return result ? std::string("read") : result.message(); };
  {
    testing::WatchedMachine machine;
    machine.Fail("open", 1, ENOSPC);
    EXPECT_EQ(said(ReadIndexedPng(png)), png + ": cannot open: " + full);
    EXPECT_EQ(said(ReadColourPng(png)), png + ": " + full);
    EXPECT_EQ(said(InputStream::Open(png)), png + ": " + full);
  }
  {
    // A read that fails ends a picture, as its end would.
    testing::WatchedMachine machine;
    machine.Fail("read", 1, ENOSPC);
    EXPECT_EQ(said(ReadIndexedPng(png)), png + ": not a PNG file");
    auto in = InputStream::Open(png);
    ASSERT_TRUE(in) << in.message();
    EXPECT_EQ(said(in->ReadAll(100)), png + ": " + full);
  }
  EXPECT_EQ(said(ReadIndexedPng(png)), "read");
  EXPECT_EQ(said(ReadColourPng(png)), "read");
}

}  // namespace
}  // namespace veltribo
