#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace veltribo {

// What a name on the disk is, as far as outputs and inputs need to know.
struct FileInfo {
  enum class Type { kFile, kFolder, kFifo, kDevice, kLink, kOther };
  Type type = Type::kOther;
  // Two names are one file when both are equal.
  std::uint64_t device = 0, inode = 0;
  unsigned mode = 0;  // the permission bits
  unsigned owner = 0, group = 0;
};

// How a file is opened. Every file is binary, is not inherited by programs
// started later, and never becomes a controlling terminal.
enum class OpenFor {
  // Reading; a pipe with no writer yet is opened without waiting for one.
  kRead,
  // Writing a pipe or device straight through; ENXIO at once when a pipe has
  // no reader.
  kWriteStream,
  // Reading and writing a file that must not exist yet (EEXIST if it does).
  kCreateNew,
};

// The few calls that outputs, inputs and the data files make on the disk, one
// implementation for each system (machine_posix.cpp, machine_windows.cpp).
// Paths are UTF-8. File numbers are the C library's. A call that fails
// returns the system's reason in its words, and its number (Error::errnum)
// for callers to tell the cases apart (ENOENT, EEXIST, ...).
class Machine {
 public:
  virtual ~Machine() = default;

  virtual Result<int> Open(const std::string& path, OpenFor how) = 0;
  // Bytes read, 0 at the end; interrupted calls are retried. EINTR instead of
  // a wait on a pipe or a terminal once the waits are interrupted.
  virtual Result<std::size_t> Read(int fd, void* buffer, std::size_t size) = 0;
  // Bytes written (maybe fewer than asked).
  virtual Result<std::size_t> Write(int fd, const void* bytes, std::size_t size) = 0;
  virtual Result<std::size_t> WriteAt(int fd, const void* bytes, std::size_t size,
                                      std::uint64_t offset) = 0;
  // Where a file number writes next, when it is a file that may be written
  // anywhere (not a stream, not opened to append; ESPIPE otherwise).
  virtual Result<std::uint64_t> WritablePosition(int fd) = 0;
  // Until the file's data is on the disk.
  virtual Status Sync(int fd) = 0;
  virtual Status Close(int fd) = 0;
  // Waits up to ms milliseconds for a pipe to have something to read (or its
  // end): ETIMEDOUT when nothing came, EINTR when the waits are interrupted.
  virtual Status WaitToRead(int fd, int ms) = 0;

  // Through every symlink.
  virtual Result<FileInfo> Stat(const std::string& path) = 0;
  // The name itself: a symlink is kLink.
  virtual Result<FileInfo> StatName(const std::string& path) = 0;
  virtual Result<FileInfo> StatOpen(int fd) = 0;
  // What a file number is, without its identity: where only the kind counts
  // (a data file opened on every sound), as it costs less on Windows, where
  // the identity takes a query of the volume.
  virtual Result<FileInfo::Type> KindOpen(int fd) = 0;
  // The absolute name with every link and "." or ".." resolved.
  virtual Result<std::string> RealPath(const std::string& path) = 0;
  // Where a symlink points, as written in it.
  virtual Result<std::string> ReadLink(const std::string& path) = 0;
  // The folder relative names start from.
  virtual Result<std::string> CurrentFolder() = 0;
  // Whether this process may make and remove names in a folder.
  virtual Status CanWriteIn(const std::string& folder) = 0;
  // Whether this process may put a new file in the place of `path` (`file`,
  // in `folder`), as a commit will: not over a file its owner made
  // read-only, nor over another's file in a sticky folder (the usual
  // temporary one). Root keeps its rights.
  virtual Status CanReplace(const std::string& path, const FileInfo& file,
                            const FileInfo& folder) = 0;
  // Whether a name (without a folder) is short enough for the system.
  virtual bool NameFits(const std::string& name) = 0;
  // Gives a new file the owner (where this process may) and the permissions
  // of the one it will replace.
  virtual Status KeepOwner(int fd, const FileInfo& old) = 0;

  // A folder held open (a file number, closed with Close), so that the calls
  // below act on names in the folder itself, wherever it has been renamed or
  // moved to since; on Windows it cannot be moved while it is held.
  virtual Result<int> OpenFolder(const std::string& path) = 0;
  // The calls on names (no folder in them) in a folder held open:
  // a new file, for reading and writing (EEXIST when the name is taken);
  virtual Result<int> CreateIn(int folder, const std::string& name) = 0;
  // a file put in another's place in one step, replacing it;
  virtual Status ReplaceIn(int folder, const std::string& from, const std::string& to) = 0;
  // a further name for a file (EEXIST when the name is taken, never replacing);
  virtual Status LinkIn(int folder, const std::string& existing, const std::string& name) = 0;
  virtual Status RemoveIn(int folder, const std::string& name) = 0;
  // A new file in the folder that has no name yet, for reading and writing:
  // however the program ends before NameIn, even killed outright, nothing of
  // it stays. EOPNOTSUPP where the system or the folder's file system has
  // none (the page's, Windows, many network and removable disks).
  virtual Result<int> CreateUnnamedIn(int folder) = 0;
  // Gives a file from CreateUnnamedIn, still open, a name in its folder
  // (EEXIST when the name is taken, never replacing).
  virtual Status NameIn(int folder, int fd, const std::string& name) = 0;
  // The names in a folder held open, without "." and "..".
  virtual Result<std::vector<std::string>> ListIn(int folder) = 0;
  // Removes a file that `process` of this machine made and left, only when
  // that process has ended and no program holds the file (the writers of
  // temporary files hold them): EBUSY otherwise.
  virtual Status RemoveLeftIn(int folder, const std::string& name, unsigned process) = 0;
  // A new folder, in a folder that exists, with the permissions `mode` (on
  // POSIX; less the umask); EEXIST when the name is taken.
  virtual Status MakeFolder(const std::string& path, unsigned mode = 0777) = 0;
  // The names in a folder, without "." and "..", in no particular order.
  virtual Result<std::vector<std::string>> ListFolder(const std::string& path) = 0;
};

// The machine every call goes to.
Machine& TheMachine();
// The system's own machine, whatever is in place.
Machine& SystemMachine();
// Puts another machine in place and returns the one it replaces (tests watch
// or fail calls this way; nullptr puts the system's back).
Machine* SwapMachine(Machine* machine);

// Makes a folder and every folder above it that is missing (those made with
// the permissions `mode`); a folder that is there already is no error.
Status MakeFolders(const std::string& path, unsigned mode = 0777);

// Standard input and output as file numbers, in binary mode.
int StandardInput();
int StandardOutput();

// Removes a file in a folder held open from a signal handler: no locks, no memory.
void RemoveInHandler(int folder, const char* name);

// Ends the machine's waits for good, so that a signal asking the program to
// end is not held off by a pipe whose writer stays silent or an output pipe
// whose reader does not come: from then on a Read that would wait on a pipe
// or a terminal, WaitToRead and the wait for an output pipe's reader answer
// EINTR at once. A file never waits, so the data files are still read.
// InterruptWaits is safe in a signal handler (no locks, no memory) once
// PrepareToInterruptWaits has run, before the handlers are installed.
void PrepareToInterruptWaits();
void InterruptWaits();
bool WaitsInterrupted();

// A number that tells this process apart from others running now.
unsigned ProcessNumber();

// The full name of the running program, or empty when it cannot be told.
std::string ProgramPath();

// The arguments after the program's name, in UTF-8: main's own on POSIX; on
// Windows those of the command line itself (main's are in the system's code
// page, which cannot hold every name).
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace veltribo
