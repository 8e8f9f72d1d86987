#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/machine.h"
#include "platform/byte_sink.h"
#include "platform/result.h"

namespace veltribo {

// One output of a program, written the one way every output is:
//  - a regular file (or a name not yet taken) is written to a temporary file
//    beside it and renamed into place by Commit, keeping the old file's
//    permissions; until then, and after any failure, the old file stays as
//    it was. Its folder is held open: renamed or moved during the run, the
//    file lands where the folder is then;
//  - a symlink is followed, and its target treated by these rules;
//  - a FIFO, a character device or "-" (standard output) is written straight
//    through as the data comes, and is never replaced.
// Writes are buffered; the first failure is kept and reported by Commit.
class OutputFile : public ByteSink {
 public:
  static Result<OutputFile> Open(const std::string& path);
  // A new file made at `path`, which must not exist yet (EEXIST), and written
  // there straight: what Flush pushed stays in the file whatever becomes of
  // the program (a kept flight, written as it is flown). Commit, and Abandon
  // too, leave the file as far as it was written.
  static Result<OutputFile> OpenNew(const std::string& path);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() override;  // abandons an output not committed

  using ByteSink::Write;
  void Write(std::span<const std::uint8_t> bytes) override;
  // Pushes what is buffered to the file (a stream's reader sees it now).
  void Flush();

  // A stream cannot go back; a file written through a temporary one can, and
  // so can standard output into a file (not one it appends to).
  bool seekable() const override { return unnamed_ || !temp_.empty() || base_ >= 0; }
  // Overwrites bytes already written (e.g. a header whose sizes are known only
  // at the end). Only when seekable().
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;

  // Completes the output: everything written and, for a file, synced and
  // renamed into place. "cannot write PATH: reason" when anything failed since
  // Open; the old file is then left as it was.
  Status Commit();
  // Everything of Commit but the rename: written, synced and closed, so that
  // the Commit that follows is one quick step (several outputs take their
  // places together). On failure the output is abandoned, as by Commit.
  Status Seal();
  // Completes a file under a further name in the same folder that must not
  // exist yet, never replacing one: false, and the output still open, when
  // the name is taken.
  Result<bool> CommitAsNew(const std::string& path);
  // Drops the output: the temporary file removed, the old file untouched.
  void Abandon();

  const std::string& path() const { return path_; }
  // A write has failed: Commit will say why.
  bool failed() const { return error_.has_value(); }
  // "cannot write PATH: reason" once a write has failed.
  Status status() const;

 private:
  OutputFile() = default;
  void Fail(const Error& error);
  void Close();
  void CloseFolder();
  // Gives a file without a name a temporary one.
  Status NameTemp();

  std::string path_;      // as named
  std::string target_;    // where the finished file goes (symlinks followed)
  std::string temp_;      // its name in the folder; empty when streaming or unnamed
  bool unnamed_ = false;  // a file in the folder without a name until the commit
  int folder_ = -1;       // the target's folder, held open while temp_ is there
  int fd_ = -1;
  bool ownsFd_ = true;          // false for standard output
  std::int64_t base_ = -1;      // standard output into a file: where the output starts there
  std::optional<Error> error_;  // the first failure, the system's reason
  bool synced_ = false;
  bool sealed_ = false;  // Seal done: only the rename is left
  std::vector<std::uint8_t> buffer_;
};

// Removes every temporary output file still open. Safe in a signal handler:
// the program then ends with every old file as it was and nothing left behind.
void RemoveOpenTempFiles();

}  // namespace veltribo
