#pragma once

#include <cstdint>
#include <string>

#include "io/machine.h"
#include "platform/result.h"

namespace veltribo {

// Where an output named on a command line really goes.
struct OutputTarget {
  enum class Kind {
    kFile,    // a regular file, or a name not yet taken: replaced whole
    kStream,  // a FIFO or a character device: written straight through
    kStdout,  // "-"
  };
  Kind kind = Kind::kFile;
  std::string path;  // a file: where it goes, symlinks followed; a stream: as named
  bool exists = false;
  FileInfo info;  // when it exists: its identity, permissions and owner

  // The same string for two names of one file: device and inode where the
  // file exists, the resolved path where it does not.
  std::string identity() const;
};

// Resolves an output and checks what can be checked before anything is
// written: not a folder, its folder there and writable. "cannot write PATH:
// reason" if not.
Result<OutputTarget> ResolveOutput(const std::string& path);

// The identity of an existing input file ("-": standard input), or empty when
// it cannot be found or is no regular file.
std::string InputIdentity(const std::string& path);

// "." for a bare name, else everything before the last slash.
std::string FolderOf(const std::string& path);
// Everything after the last slash.
std::string NameOf(const std::string& path);

}  // namespace veltribo
