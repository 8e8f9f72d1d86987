// The output layer on its own: files replaced whole or not at all, streams
// written straight through, and the checks made before anything is written.
#include "io/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "io/input_stream.h"
#include "io/output_check.h"
#include "io/path_text.h"
#include "support/scratch_folder.h"
#include "support/watched_machine.h"

namespace veltribo {
namespace {

namespace fs = std::filesystem;

class Outputs : public ::testing::Test {
 protected:
  fs::path At(const std::string& name) const { return scratch_ / name; }
  void Put(const std::string& name, const std::string& text) const {
    std::ofstream(At(name), std::ios::binary) << text;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(At(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Every name in the folder: a temporary file left behind shows here.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(scratch_.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  testing::ScratchFolder scratch_{"veltribo-io"};
};

TEST_F(Outputs, AFileIsReplacedOnlyWhenCommittedKeepingItsPermissionsAndOwner) {
  Put("out", "old");
#ifndef _WIN32  // Windows' files have neither the bits nor an owner to keep
  fs::permissions(At("out"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Root can give the file back to its owner; anyone else owns what it writes.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(At("out").c_str(), 4321, 4322), 0);
  }
#endif
  auto out = OutputFile::Open(At("out").string());
  ASSERT_TRUE(out) << out.message();
  EXPECT_TRUE(out->seekable());
  out->Write(std::string_view("new text"));
  out->WriteAt(0, std::vector<std::uint8_t>{'N'});
  EXPECT_EQ(Get("out"), "old") << "nothing shows before the commit";
  ASSERT_TRUE(out->Commit());
  EXPECT_EQ(Get("out"), "New text");
#ifndef _WIN32
  EXPECT_EQ(fs::status(At("out")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  struct stat st {};
  ASSERT_EQ(::stat(At("out").c_str(), &st), 0);
  if (root) {
    EXPECT_EQ(std::pair(st.st_uid, st.st_gid), std::pair(4321u, 4322u));
  }
#endif
  EXPECT_EQ(Names(), std::vector<std::string>{"out"});
}

// The ways a file is written: without a name until the commit where the
// system has such files, and under a temporary name where it has none.
constexpr bool kUnnamed[] = {true, false};

void WithoutUnnamedFiles(testing::WatchedMachine& machine, bool unnamed) {
  if (!unnamed) machine.Refuse("create-unnamed", EOPNOTSUPP);
}

// What a signal's handler removes: every temporary file of an output still
// open, named or not, and nothing else.
TEST_F(Outputs, TheHandlersCleanUpLeavesNoTemporaryFile) {
#ifdef _WIN32
  GTEST_SKIP() << "an open file removed on Windows keeps its name until the handler's exit closes it";
#endif
  Put("out", "old");
  for (const bool unnamed : kUnnamed) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    testing::WatchedMachine machine;
    WithoutUnnamedFiles(machine, unnamed);
    auto out = OutputFile::Open(At("out").string());
    ASSERT_TRUE(out) << out.message();
    out->Write(std::string_view("text"));
    RemoveOpenTempFiles();
    EXPECT_EQ(Names(), std::vector<std::string>{"out"});
    EXPECT_EQ(Get("out"), "old");
  }
}

TEST_F(Outputs, AFileIsOnTheDiskBeforeItTakesTheOldOnesPlace) {
  for (const bool unnamed : kUnnamed)
    for (const bool asNew : {false, true}) {
      fs::remove(At("new"));
      testing::WatchedMachine machine;
      WithoutUnnamedFiles(machine, unnamed);
      auto out = OutputFile::Open(At("out").string());
      ASSERT_TRUE(out) << out.message();
      out->Write(std::string_view("text"));
      if (asNew) {
        ASSERT_TRUE(*out->CommitAsNew(At("new").string()));
      } else {
        ASSERT_TRUE(out->Commit());
      }
      const auto calls = machine.calls();
      const auto at = [&](const char* name) { return std::find(calls.begin(), calls.end(), name); };
      // A file without a name is linked under its new name, or under a
      // temporary one to be renamed.
      const bool named = std::find(calls.begin(), calls.end(), "name") != calls.end();
      EXPECT_EQ(named,
                unnamed && at("create-unnamed") != calls.end() && at("create") == calls.end())
          << "a name only for a file made without one";
      const char* const finish = asNew ? (named ? "name" : "link") : "replace";
      ASSERT_NE(at(finish), calls.end());
      EXPECT_LT(at("write"), at("sync"));
      EXPECT_LT(at("sync"), at(finish));
    }
}

TEST_F(Outputs, AnyCallThatFailsLeavesTheOldFileAndNothingElseAndSaysWhy) {
  for (const bool unnamed : kUnnamed)
    for (const char* call : {"open-folder", "create-unnamed", "create", "write", "write-at", "sync",
                             "name", "close", "replace"}) {
      SCOPED_TRACE(unnamed ? "unnamed" : "named");
      if (!unnamed && std::string_view(call) == "create-unnamed") continue;  // refused already
      Put("out", "old");
      testing::WatchedMachine machine;
      WithoutUnnamedFiles(machine, unnamed);
      machine.Fail(call, 1, ENOSPC);
      Status done;
      if (auto out = OutputFile::Open(At("out").string())) {
        out->Write(std::string(100000, 'x'));
        out->WriteAt(0, std::vector<std::uint8_t>{'N'});
        done = out->Commit();
      } else {
        done = out.error();
      }
      const auto calls = machine.calls();
      if (std::find(calls.begin(), calls.end(), call) == calls.end()) {
        // A call this way of writing does not make ("name" for a named file).
        EXPECT_TRUE(done) << call;
        EXPECT_EQ(Names(), std::vector<std::string>{"out"}) << call;
        continue;
      }
      ASSERT_FALSE(done) << call;
      EXPECT_EQ(done.message(), "cannot write " + At("out").string() + ": No space left on device")
          << call;
      EXPECT_EQ(done.error().errnum, ENOSPC) << call << ": the system's number comes up with it";
      EXPECT_EQ(Get("out"), "old") << call;
      EXPECT_EQ(Names(), std::vector<std::string>{"out"}) << call;
    }
}

// Temporary files left by a run killed outright go when another output is
// opened in their folder, only once the process each names has ended and no
// program holds it; no other name is touched.
TEST_F(Outputs, TemporaryFilesOfEndedProcessesGoAndNoOthers) {
  char mine[32];
  std::snprintf(mine, sizeof mine, ".vt%x-7", ProcessNumber());
  // No system gives a process so high a number.
  const std::string ended = ".vt3ffffff0-0", endedHeld = ".vt3ffffff0-1";
  const std::vector<std::string> kept = {
      mine, endedHeld, ".vt3ffffff0-01", ".vt3ffffff0-0.x", ".vtdeadbeef", ".vt-1", "out"};
  for (const std::string& name : kept) Put(name, "left");
  Put(ended, "left");
  fs::create_directory(At(".vt3ffffff0-2"));  // not a file
  // Held as its writer holds it: another machine's run on a shared disk.
#ifdef _WIN32
  std::ofstream held(At(endedHeld), std::ios::binary | std::ios::app);
#else
  const int held = ::open(At(endedHeld).c_str(), O_RDWR);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
#endif
  auto out = OutputFile::Open(At("out").string());
  ASSERT_TRUE(out) << out.message();
  ASSERT_TRUE(out->Commit());
#ifndef _WIN32
  ::close(held);
#endif
  std::vector<std::string> expected = kept;
  expected.push_back(".vt3ffffff0-2");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(), expected);
  for (const std::string& name : kept)
    if (name != "out") EXPECT_EQ(Get(name), "left") << name;
}

TEST_F(Outputs, AnAbandonedOutputLeavesTheOldFileAndNoTemporaryOne) {
  Put("out", "old");
  {
    auto out = OutputFile::Open(At("out").string());
    ASSERT_TRUE(out);
    out->Write(std::string(200000, 'x'));  // past the buffer: on the disk already
  }
  EXPECT_EQ(Get("out"), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"out"});
  // The same write committed: its bytes once, whatever the buffer held.
  const std::string large(200001, 'y');
  auto out = OutputFile::Open(At("out").string());
  ASSERT_TRUE(out);
  out->Write(std::string_view("<"));
  out->Write(large);
  ASSERT_TRUE(out->Commit());
  const std::string got = Get("out");
  EXPECT_EQ(got.size(), 1 + large.size());
  EXPECT_TRUE(got == "<" + large);
}

// An output's folder renamed or moved while it is written: the file lands
// where the folder is then (Windows refuses to move a folder held open, so
// it lands where it was), each way of ending leaves no temporary file, and a
// folder removed fails the commit with the reason.
TEST_F(Outputs, AFolderMovedDuringTheRunTakesTheFileWhereItIsNow) {
  const struct {
    const char* what;
    bool asNew;  // CommitAsNew, as screenshots are saved
    bool abandon;
  } cases[] = {
      {"committed", false, false}, {"as a new name", true, false}, {"abandoned", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(At("d"));
    fs::remove_all(At("moved"));
    fs::create_directories(At("d"));
    fs::create_directories(At("moved"));
    Put("d/out", "old");
    auto out = OutputFile::Open(At("d/out").string());
    ASSERT_TRUE(out) << out.message();
    out->Write(std::string(100000, 'x'));
    std::error_code refused;
    fs::rename(At("d"), At("moved/e"), refused);
#ifdef _WIN32
    if (!refused) GTEST_SKIP() << "Wine lets a folder held open be moved, which Windows refuses";
#endif
    const fs::path now = refused ? At("d") : At("moved/e");
    if (c.abandon) {
      out->Abandon();
      EXPECT_EQ(Get(TextOf(fs::relative(now / "out", scratch_.path()))), "old");
    } else if (c.asNew) {
      auto saved = out->CommitAsNew(At("d/new").string());
      ASSERT_TRUE(saved) << saved.message();
      EXPECT_TRUE(*saved);
      EXPECT_EQ(fs::file_size(now / "new"), 100000u);
    } else {
      ASSERT_TRUE(out->Commit()) << out->status().message();
      EXPECT_EQ(fs::file_size(now / "out"), 100000u);
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(now)) names.push_back(TextOf(e.path().filename()));
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected =
        c.asNew ? std::vector<std::string>{"new", "out"} : std::vector<std::string>{"out"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(fs::exists(At("d")), bool(refused)) << "nothing made where the folder was";
  }
#ifndef _WIN32
  // The folder removed under the run: the commit fails and says why.
  fs::remove_all(At("d"));
  fs::create_directories(At("d"));
  auto out = OutputFile::Open(At("d/out").string());
  ASSERT_TRUE(out);
  out->Write(std::string("text"));
  fs::remove_all(At("d"));
  const Status done = out->Commit();
  ASSERT_FALSE(done);
  EXPECT_EQ(done.message(), "cannot write " + At("d/out").string() + ": No such file or directory");
  EXPECT_FALSE(fs::exists(At("d")));
#endif
}

#ifdef _WIN32
// "\\?\" names (which take no '/') and names past 260 characters, committed
// in place and as a new name (as F12 saves screenshots). The e2e table checks
// that no temporary file stays: Wine lists no folder past MAX_PATH.
TEST_F(Outputs, WindowsLongAndVerbatimNamesAreWritten) {
  const std::string deep(200, 'd');
  const std::string whole = "\\\\?\\" + TextOf(fs::absolute(scratch_.path()));
  // Wine lists no folder that deep, so the scratch folder cannot be removed
  // whole: these names are removed one by one, before (a run of the same
  // process number left them) and after.
  auto clear = [&] {
    std::error_code ignored;
    for (const std::string& name :
         {deep + "\\" + std::string(100, 'n'), deep + "\\" + std::string(100, 'n') + ".2",
          deep + "\\" + std::string(100, 'v'), deep + "\\" + std::string(100, 'v') + ".2", deep,
          std::string("out"), std::string("out.2")})
      fs::remove(PathOf(whole + "\\" + name), ignored);
  };
  clear();
  fs::create_directories(At(deep));
  const std::string names[] = {whole + "\\out", TextOf(At(deep)) + "\\" + std::string(100, 'n'),
                               whole + "\\" + deep + "\\" + std::string(100, 'v')};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto out = OutputFile::Open(name);
    ASSERT_TRUE(out) << out.message();
    out->Write(std::string("text"));
    ASSERT_TRUE(out->Commit()) << out->status().message();
    auto again = OutputFile::Open(name);
    ASSERT_TRUE(again) << again.message();
    again->Write(std::string("more"));
    auto saved = again->CommitAsNew(name + ".2");
    ASSERT_TRUE(saved) << saved.message();
    EXPECT_TRUE(*saved);
  }
  EXPECT_EQ(Get("out"), "text");
  EXPECT_EQ(Get("out.2"), "more");
  EXPECT_EQ(Get(deep + "/" + std::string(100, 'n')), "text");
  EXPECT_EQ(Get(deep + "/" + std::string(100, 'v') + ".2"), "more");
  EXPECT_EQ(Names(), (std::vector<std::string>{deep, "out", "out.2"}));
  clear();
}
#endif

#ifndef _WIN32  // symlinks, FIFOs and POSIX pipes by name
TEST_F(Outputs, ASymlinkIsFollowedAndStaysALink) {
  fs::create_directory(At("real"));
  Put("real/target", "old");
  fs::create_symlink("real/target", At("link"));
  fs::create_symlink("real/not-yet", At("dangling"));
  for (const char* name : {"link", "dangling"}) {
    auto out = OutputFile::Open(At(name).string());
    ASSERT_TRUE(out) << out.message();
    out->Write(std::string_view(name));
    ASSERT_TRUE(out->Commit());
    EXPECT_TRUE(fs::is_symlink(At(name)));
  }
  EXPECT_EQ(Get("real/target"), "link");
  EXPECT_EQ(Get("real/not-yet"), "dangling");
}

TEST_F(Outputs, AFifoIsWrittenStraightThroughAndStaysAFifo) {
  ASSERT_EQ(::mkfifo(At("pipe").c_str(), 0600), 0);
  std::string got;
  std::thread reader([&] {
    std::ifstream in(At("pipe"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    got = s.str();
  });
  auto out = OutputFile::Open(At("pipe").string());
  ASSERT_TRUE(out) << out.message();
  EXPECT_FALSE(out->seekable());
  out->Write(std::string_view("streamed"));
  EXPECT_TRUE(out->Commit());
  reader.join();
  EXPECT_EQ(got, "streamed");
  EXPECT_TRUE(fs::is_fifo(At("pipe")));
}

TEST_F(Outputs, ABrokenPipeIsAWriteErrorWithItsReason) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  auto* old = ::signal(SIGPIPE, SIG_IGN);  // as the programs have it
  auto out = OutputFile::Open("/proc/self/fd/" + std::to_string(fds[1]));
  ASSERT_TRUE(out) << out.message();
  out->Write(std::string_view("lost"));
  const Status done = out->Commit();
  ::signal(SIGPIPE, old);
  ::close(fds[1]);
  ASSERT_FALSE(done);
  EXPECT_NE(done.message().find("Broken pipe"), std::string::npos) << done.message();
}
#endif

TEST_F(Outputs, CheckedBeforeAnythingIsWritten) {
  Put("taken", "old");
  Put("data.bin", "input");
  Put("keys", "1 up\n");
  fs::create_directory(At("folder"));
  const std::string d = scratch_.path().string() + "/";
#ifndef _WIN32
  fs::create_symlink("taken", At("alias"));
  // Links that end at no file: followed link by link, each relative to the
  // folder it is in, to where the new file would be made.
  fs::create_directory(At("sub"));
  fs::create_symlink("second", At("first"));
  fs::create_symlink("none/x", At("second"));
  fs::create_symlink("sub/to-new", At("to-sub"));
  fs::create_symlink("../made-here", At("sub/to-new"));
  fs::create_symlink("../elsewhere/x", At("sub/up"));
  fs::create_symlink(d + "nowhere/x", At("absolute"));
  fs::create_symlink("loop-b", At("loop-a"));
  fs::create_symlink("loop-a", At("loop-b"));
#endif
  struct Case {
    std::vector<NamedFile> outputs;
    std::string message;  // empty: accepted
  };
  const Case cases[] = {
      {{{"--trace", d + "taken"}, {"--record", d + "new"}}, ""},
      {{{"--trace", d + "folder"}}, "it is a folder"},
      {{{"--trace", d + "none/t"}}, "does not exist"},
#ifdef _WIN32
      {{{"--trace", d + "taken/t"}}, "is not a folder"},
      {{{"--trace", d + std::string(256, 'n')}}, "too long"},
      {{{"--trace", d + "taken"}, {"--wav", d + "TAKEN"}}, "named for both --trace and --wav"},
#else
      {{{"--trace", d + "taken/t"}}, "Not a directory"},
      {{{"--trace", d + std::string(256, 'n')}}, "File name too long"},
      {{{"--trace", d + "taken"}, {"--wav", d + "alias"}}, "named for both --trace and --wav"},
      {{{"--trace", d + "first"}}, "the folder " + d + "none does not exist"},
      {{{"--trace", d + "to-sub"}, {"--wav", d + "made-here"}}, "named for both --trace and --wav"},
      {{{"--trace", d + "to-sub"}, {"--wav", d + "sub/../made-here"}},
       "named for both --trace and --wav"},
      {{{"--trace", d + "sub/up"}}, "the folder " + d + "sub/../elsewhere does not exist"},
      {{{"--trace", d + "absolute"}}, "the folder " + d + "nowhere does not exist"},
      {{{"--trace", d + "loop-a"}}, "Too many levels of symbolic links"},
#endif
      {{{"--trace", d + "new"}, {"--record", d + "./new"}}, "named for both --trace and --record"},
      {{{"--trace", d + "data.bin"}}, "it is also an input (the data file)"},
      {{{"--trace", d + "keys"}}, "it is also an input (the key script)"},
  };
  const NamedFile inputs[] = {{"the data file", d + "data.bin"}, {"the key script", d + "keys"}};
  for (const Case& c : cases) {
    const Status checked = CheckOutputs(c.outputs, inputs);
    if (c.message.empty()) {
      EXPECT_TRUE(checked) << checked.message();
    } else {
      ASSERT_FALSE(checked) << c.message;
      EXPECT_NE(checked.message().find(c.message), std::string::npos) << checked.message();
      EXPECT_EQ(checked.message().rfind("cannot write " + d, 0), 0u) << checked.message();
    }
  }
  EXPECT_EQ(Get("taken"), "old");
#ifdef _WIN32
  EXPECT_EQ(Names(), (std::vector<std::string>{"data.bin", "folder", "keys", "taken"}));
#else
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"absolute", "alias", "data.bin", "first", "folder", "keys",
                                      "loop-a", "loop-b", "second", "sub", "taken", "to-sub"}));
  // A name directly under the root: its folder is "/", which only root may write in.
  const std::string top = "/veltribo-" + std::to_string(::getpid()) + "-absent";
  const NamedFile atTop[] = {{"--trace", top}};
  const Status checked = CheckOutputs(atTop, {});
  if (::geteuid() == 0) {
    EXPECT_TRUE(checked) << checked.message();
  } else {
    EXPECT_EQ(checked.message(), "cannot write " + top + ": Permission denied");
  }
  EXPECT_FALSE(fs::exists(top));
#endif
}

TEST_F(Outputs, ANameOf255BytesCanBeWritten) {
  const std::string name(255, 'n');
  auto out = OutputFile::Open(At(name).string());
  ASSERT_TRUE(out) << out.message();
  out->Write(std::string_view("ok"));
  ASSERT_TRUE(out->Commit());
  EXPECT_EQ(Get(name), "ok");
}

#ifdef _WIN32
TEST_F(Outputs, AKeyScriptIsAFileButNeverAFolder) {
  fs::create_directory(At("folder"));
  EXPECT_NE(InputStream::Open(At("folder").string()).message().find("Is a directory"),
            std::string::npos);
  EXPECT_FALSE(InputStream::Open(At("missing").string()));
  Put("file", "1 up\n");
  auto in = InputStream::Open(At("file").string());
  ASSERT_TRUE(in) << in.message();
  std::vector<std::uint8_t> buffer(64);
  const auto n = in->Read(buffer);
  ASSERT_TRUE(n) << n.message();
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(*n)),
            "1 up\n");
}
#else
TEST_F(Outputs, AKeyScriptIsAFileAPipeOrADeviceButNeverAFolder) {
  // Everything a stream gives, or why it was refused or failed.
  auto readAll = [](const std::string& path) -> std::string {
    auto in = InputStream::Open(path);
    if (!in) return "refused: " + in.message();
    std::vector<std::uint8_t> buffer(64);
    std::string got;
    for (;;) {
      const Result<std::size_t> n = in->Read(buffer);
      if (!n) return got + "failed: " + n.message();
      if (*n == 0) return got;
      got.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(*n));
    }
  };
  fs::create_directory(At("folder"));
  Put("file", "1 up\n");
  ASSERT_EQ(::mkfifo(At("pipe").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(At("silent").c_str(), 0600), 0);
  // A writer that pauses between its lines: a stream left non-blocking would
  // find nothing to read in the pause and fail (and the writer lose its reader).
  auto* oldPipeSignal = ::signal(SIGPIPE, SIG_IGN);
  std::thread writer([&] {
    std::ofstream out(At("pipe"));
    out << "1 up\n" << std::flush;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    out << "2 up\n";
  });
  const std::string d = scratch_.path().string() + "/";
  const struct {
    const char* what;
    std::string path;
    std::string result;
  } cases[] = {
      {"a file", d + "file", "1 up\n"},
      {"a pipe whose writer pauses", d + "pipe", "1 up\n2 up\n"},
      {"a folder", d + "folder", "refused: " + d + "folder: Is a directory"},
      {"a missing file", d + "missing", "refused: " + d + "missing: No such file or directory"},
      {"a pipe nobody writes to, after a few seconds", d + "silent",
       "refused: " + d + "silent: nothing writes to this pipe"},
      {"a read that fails", "/proc/self/mem", "failed: /proc/self/mem: Input/output error"},
      {"a device: /dev/null is the usual way to say nothing", "/dev/null", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(readAll(c.path), c.result) << c.what;
  // Where a device would bring bytes for ever (the art tool's inputs).
  EXPECT_EQ(InputStream::Open("/dev/zero", InputStream::Kinds::kFilesAndPipes).message(),
            "/dev/zero: neither a file nor a pipe");
  writer.join();
  ::signal(SIGPIPE, oldPipeSignal);
}
#endif

#ifdef _WIN32
// Explorer shows no file while it is written, and the finished one as any
// other; a file another program holds open without letting it go (no
// FILE_SHARE_DELETE) is refused before anything is written, one that does
// let it go is not.
TEST_F(Outputs, OnWindowsTheTemporaryFileIsHiddenAndAFileHeldOpenIsRefusedAtOnce) {
  auto hidden = [&](const std::string& name) {
    const DWORD a = ::GetFileAttributesW(At(name).wstring().c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_HIDDEN) != 0;
  };
  Put("out", "old");
  for (const bool asNew : {false, true}) {
    auto out = OutputFile::Open(At("out").string());
    ASSERT_TRUE(out) << out.message();
    out->Write(std::string_view("new"));
    const auto names = Names();
    ASSERT_EQ(names.size(), 2u);
    const std::string& temp = names[0] == "out" ? names[1] : names[0];
    EXPECT_TRUE(hidden(temp)) << temp;
    if (asNew) {
      ASSERT_TRUE(*out->CommitAsNew(At("new").string()));
      EXPECT_FALSE(hidden("new"));
    } else {
      ASSERT_TRUE(out->Commit());
      EXPECT_FALSE(hidden("out"));
    }
  }
  EXPECT_EQ(Get("out"), "new");
  for (const DWORD share : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
    const HANDLE held = ::CreateFileW(At("out").wstring().c_str(), GENERIC_READ, share, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    auto out = OutputFile::Open(At("out").string());
    ::CloseHandle(held);
    ASSERT_FALSE(out) << share;
    EXPECT_EQ(out.message().rfind("cannot write " + At("out").string() + ": ", 0), 0u)
        << out.message();
    EXPECT_EQ(Names(), (std::vector<std::string>{"new", "out"}));
  }
  const HANDLE lets = ::CreateFileW(At("out").wstring().c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lets, INVALID_HANDLE_VALUE);
  auto out = OutputFile::Open(At("out").string());
  EXPECT_TRUE(out) << out.message();
  ::CloseHandle(lets);
}
#endif

}  // namespace
}  // namespace veltribo
