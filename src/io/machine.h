#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace veltribo {

// Why a call to the machine failed: the C library's number, by which callers
// tell the cases apart (ENOENT, EEXIST, ...), and the system's own code where
// it has one of its own (Windows), for the wording of the reason.
struct Fault {
  int errnum = 0;
  std::uint32_t native = 0;
  explicit operator bool() const { return errnum != 0; }
};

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
// Paths are UTF-8. File numbers are the C library's. Each call that fails
// says why in *fault (or returns the Fault).
class Machine {
 public:
  virtual ~Machine() = default;

  // A file number, or -1.
  virtual int Open(const std::string& path, OpenFor how, Fault* fault) = 0;
  // Bytes read, 0 at the end, -1 on failure; interrupted calls are retried.
  virtual long Read(int fd, void* buffer, std::size_t size, Fault* fault) = 0;
  // Bytes written (maybe fewer than asked), -1 on failure.
  virtual long Write(int fd, const void* bytes, std::size_t size, Fault* fault) = 0;
  virtual long WriteAt(int fd, const void* bytes, std::size_t size, std::uint64_t offset,
                       Fault* fault) = 0;
  // Where a file number writes next, when it is a file that may be written
  // anywhere (not a stream, not opened to append).
  virtual Fault WritablePosition(int fd, std::uint64_t* at) = 0;
  // Until the file's data is on the disk.
  virtual Fault Sync(int fd) = 0;
  virtual Fault Close(int fd) = 0;
  // Waits up to ms milliseconds for a pipe to have something to read (or its
  // end): ETIMEDOUT when nothing came, EINTR when a signal came first.
  virtual Fault WaitToRead(int fd, int ms) = 0;

  // Through every symlink.
  virtual Fault Stat(const std::string& path, FileInfo* info) = 0;
  // The name itself: a symlink is kLink.
  virtual Fault StatName(const std::string& path, FileInfo* info) = 0;
  virtual Fault StatOpen(int fd, FileInfo* info) = 0;
  // The absolute name with every link and "." or ".." resolved.
  virtual Fault RealPath(const std::string& path, std::string* real) = 0;
  // Where a symlink points, as written in it.
  virtual Fault ReadLink(const std::string& path, std::string* target) = 0;
  // Whether this process may make and remove names in a folder.
  virtual Fault CanWriteIn(const std::string& folder) = 0;
  // Whether this process may put a new file in the place of `path` (`file`,
  // in `folder`), as a commit will: not over a file its owner made
  // read-only, nor over another's file in a sticky folder (the usual
  // temporary one). Root keeps its rights.
  virtual Fault CanReplace(const std::string& path, const FileInfo& file,
                           const FileInfo& folder) = 0;
  // Whether a name (without a folder) is short enough for the system.
  virtual bool NameFits(const std::string& name) = 0;
  // Gives a new file the owner (where this process may) and the permissions
  // of the one it will replace.
  virtual Fault KeepOwner(int fd, const FileInfo& old) = 0;

  // Puts a file in another's place in one step, replacing it.
  virtual Fault Replace(const std::string& from, const std::string& to) = 0;
  // A further name for a file; EEXIST when the name is taken, never replacing.
  virtual Fault Link(const std::string& existing, const std::string& name) = 0;
  virtual Fault Remove(const std::string& path) = 0;

  // The system's own words for a fault ("No space left on device").
  virtual std::string Reason(const Fault& fault) = 0;
};

// The machine every call goes to.
Machine& TheMachine();
// The system's own machine, whatever is in place.
Machine& SystemMachine();
// Puts another machine in place and returns the one it replaces (tests watch
// or fail calls this way; nullptr puts the system's back).
Machine* SwapMachine(Machine* machine);

// "WHAT: reason".
Error MachineError(const std::string& what, const Fault& fault);

// Standard input and output as file numbers, in binary mode.
int StandardInput();
int StandardOutput();

// Removes a file from a signal handler: no locks, no memory.
void RemoveInHandler(const char* path);

// A number that tells this process apart from others running now.
unsigned ProcessNumber();

// The full name of the running program, or empty when it cannot be told.
std::string ProgramPath();

// The arguments after the program's name, in UTF-8: main's own on POSIX; on
// Windows those of the command line itself (main's are in the system's code
// page, which cannot hold every name).
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace veltribo
