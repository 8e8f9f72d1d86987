#include "io/output_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

#include "formats/text.h"
#include "io/machine.h"
#include "io/output_path.h"

namespace veltribo {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// How long an output pipe may wait for its reader to open it.
constexpr auto kReaderWait = std::chrono::seconds(5);

// The temporary files being written, for a signal handler to remove: fixed
// slots of a folder's number and a short name, so that removing needs neither
// locks nor memory. A slot is claimed, filled, then marked ready; the handler
// reads ready ones.
enum SlotState : int { kFree, kClaimed, kReady };
struct TempSlot {
  std::atomic<int> state{kFree};
  int folder = -1;
  char name[32] = {};
};
TempSlot gTemps[32];

void RegisterTemp(int folder, const std::string& name) {
  if (name.size() >= sizeof gTemps[0].name) return;
  for (auto& slot : gTemps) {
    int expected = kFree;
    if (slot.state.compare_exchange_strong(expected, kClaimed)) {
      slot.folder = folder;
      std::memcpy(slot.name, name.c_str(), name.size() + 1);
      slot.state.store(kReady);
      return;
    }
  }
}

void UnregisterTemp(int folder, const std::string& name) {
  for (auto& slot : gTemps)
    if (slot.state.load() == kReady && slot.folder == folder && name == slot.name)
      slot.state.store(kFree);
}

Status WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    VELTRIBO_TRY_KEEP(n, TheMachine().Write(fd, data, size));
    if (n == 0) return Error::FromErrno(EIO);
    data += n;
    size -= n;
  }
  return {};
}

// Opens a pipe or device for writing without hanging when no one reads a pipe.
Result<int> OpenStream(const std::string& path) {
  const auto until = std::chrono::steady_clock::now() + kReaderWait;
  for (;;) {
    auto fd = TheMachine().Open(path, OpenFor::kWriteStream);
    if (fd || fd.error().errnum != ENXIO || std::chrono::steady_clock::now() >= until) return fd;
    // The program is asked to end: no reader is waited for.
    if (WaitsInterrupted()) return Error::FromErrno(EINTR);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A temporary file's name: ".vt", the number of the process writing it and
// a count, in hexadecimal, short enough for the signal handler's slots.
std::string TempName() {
  static std::atomic<unsigned> counter{0};
  char name[32];
  std::snprintf(name, sizeof name, ".vt%x-%x", ProcessNumber(), counter.fetch_add(1));
  return name;
}

// The process whose temporary file a name is, if it is one: the name is
// exactly as TempName writes it.
std::optional<unsigned> WriterOf(const std::string& name) {
  unsigned process = 0, count = 0;
  if (name.rfind(".vt", 0) != 0 || name.size() > 21 ||
      std::sscanf(name.c_str(), ".vt%8x-%8x", &process, &count) != 2)
    return std::nullopt;
  char again[32];
  std::snprintf(again, sizeof again, ".vt%x-%x", process, count);
  if (name != again) return std::nullopt;
  return process;
}

// Each time an output is opened in a folder (a folder may be made again
// under the same identity, so none is passed over): the temporary files that
// a run killed outright (or a crash, a power cut) left there, each going once
// the process it names has ended and no program holds it.
void RemoveLeftTemps(int folder) {
  Machine& machine = TheMachine();
  auto names = machine.ListIn(folder);
  if (!names) return;  // a folder that may be written but not read
  for (const std::string& name : *names)
    if (const auto process = WriterOf(name); process && *process != ProcessNumber())
      static_cast<void>(machine.RemoveLeftIn(folder, name, *process));
}

// A file in the target's folder (held open) with no name where the system
// has such files, else under a short temporary name, so that any legal name
// can be written.
Result<int> CreateTemp(int folder, const OutputTarget& old, std::string& temp, bool& unnamed) {
  Machine& machine = TheMachine();
  auto fd = machine.CreateUnnamedIn(folder);
  unnamed = bool(fd);
  if (!fd && fd.error().errnum != EOPNOTSUPP) return fd;
  for (int attempt = 0; !fd; ++attempt) {
    temp = TempName();
    // Known to the signal handler before it exists, so that it never stays behind.
    RegisterTemp(folder, temp);
    fd = machine.CreateIn(folder, temp);
    if (fd) break;
    UnregisterTemp(folder, temp);
    temp.clear();
    if (fd.error().errnum != EEXIST || attempt == 99) return fd;
  }
  // The old file's owner where this process may give it, and its permissions.
  if (old.exists) static_cast<void>(machine.KeepOwner(*fd, old.info));
  return fd;
}

}  // namespace

void RemoveOpenTempFiles() {
  for (auto& slot : gTemps)
    if (slot.state.load() == kReady) RemoveInHandler(slot.folder, slot.name);
}

Result<OutputFile> OutputFile::Open(const std::string& path) {
  VELTRIBO_TRY_KEEP(target, ResolveOutput(path));
  OutputFile out;
  out.path_ = path;
  out.target_ = target.path;
  const std::string what = "cannot write " + ShownPath(path);
  switch (target.kind) {
    case OutputTarget::Kind::kStdout:
      out.fd_ = StandardOutput();
      out.ownsFd_ = false;
      // Into a file, standard output can go back too (to complete a header).
      if (auto at = TheMachine().WritablePosition(out.fd_))
        out.base_ = static_cast<std::int64_t>(*at);
      break;
    case OutputTarget::Kind::kStream: {
      auto fd = OpenStream(target.path);
      if (!fd) {
        if (fd.error().errnum == ENXIO) return Error{what + ": nothing reads from this pipe"};
        return fd.error().Of(what);
      }
      out.fd_ = *fd;
      break;
    }
    case OutputTarget::Kind::kFile: {
      // The commit and the clean-up act in the folder itself, even once it
      // has been renamed or moved during the run.
      auto folder = TheMachine().OpenFolder(FolderOf(target.path));
      if (!folder) return folder.error().Of(what);
      out.folder_ = *folder;
      RemoveLeftTemps(out.folder_);
      auto fd = CreateTemp(out.folder_, target, out.temp_, out.unnamed_);
      if (!fd) return fd.error().Of(what);  // the folder is closed with `out`
      out.fd_ = *fd;
      break;
    }
  }
  out.buffer_.reserve(kBufferSize);
  return out;
}

Result<OutputFile> OutputFile::OpenNew(const std::string& path) {
  auto fd = TheMachine().Open(path, OpenFor::kCreateNew);
  if (!fd) return fd.error().Of("cannot write " + ShownPath(path));
  OutputFile out;
  out.path_ = out.target_ = path;
  out.fd_ = *fd;
  out.buffer_.reserve(kBufferSize);
  return out;
}

OutputFile::OutputFile(OutputFile&& other) noexcept { *this = std::move(other); }

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    path_ = std::move(other.path_);
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    fd_ = std::exchange(other.fd_, -1);
    folder_ = std::exchange(other.folder_, -1);
    unnamed_ = std::exchange(other.unnamed_, false);
    ownsFd_ = other.ownsFd_;
    base_ = other.base_;
    error_ = other.error_;
    synced_ = other.synced_;
    sealed_ = other.sealed_;
    buffer_ = std::move(other.buffer_);
    other.temp_.clear();
  }
  return *this;
}

OutputFile::~OutputFile() { Abandon(); }

void OutputFile::Fail(const Error& error) {
  if (!error_) error_ = error;
}

void OutputFile::Write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0 || error_) return;
  if (buffer_.size() + bytes.size() > kBufferSize) {
    Flush();
    if (bytes.size() >= kBufferSize) {
      if (!error_)
        if (Status wrote = WriteAll(fd_, bytes.data(), bytes.size()); !wrote) Fail(wrote.error());
      return;
    }
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void OutputFile::Flush() {
  if (fd_ < 0 || buffer_.empty()) return;
  if (!error_)
    if (Status wrote = WriteAll(fd_, buffer_.data(), buffer_.size()); !wrote) Fail(wrote.error());
  buffer_.clear();
}

void OutputFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (!seekable() || fd_ < 0) return;
  Flush();
  if (error_) return;
  std::size_t done = 0;
  while (done < bytes.size()) {
    auto n = TheMachine().WriteAt(
        fd_, bytes.data() + done, bytes.size() - done,
        offset + done + static_cast<std::uint64_t>(std::max<std::int64_t>(base_, 0)));
    if (!n) return Fail(n.error());
    if (*n == 0) return Fail(Error::FromErrno(EIO));
    done += *n;
  }
}

void OutputFile::Close() {
  if (fd_ >= 0 && ownsFd_)
    if (Status closed = TheMachine().Close(fd_); !closed) Fail(closed.error());
  fd_ = -1;
}

Status OutputFile::status() const {
  if (error_) return error_->Of("cannot write " + ShownPath(path_));
  return {};
}

Status OutputFile::Seal() {
  if (fd_ < 0 && temp_.empty() && !error_)
    return Error{"cannot write " + ShownPath(path_) + ": already done"};
  Flush();
  // A file is complete on the disk before it takes the old one's place.
  if ((unnamed_ || !temp_.empty()) && !error_ && !synced_) {
    if (Status synced = TheMachine().Sync(fd_); !synced) Fail(synced.error());
    synced_ = true;
  }
  // A file without a name is lost once closed: Commit names it first.
  if (!unnamed_) Close();
  if (const std::optional<Error> failed = error_) {
    Abandon();
    return failed->Of("cannot write " + ShownPath(path_));
  }
  sealed_ = true;
  return {};
}

Status OutputFile::Commit() {
  if (!sealed_) VELTRIBO_TRY(Seal());
  sealed_ = false;
  if (unnamed_) {
    // Named under a temporary name, closed, then renamed: only between the
    // link and the rename does a hard kill leave anything behind.
    if (Status named = NameTemp(); !named) {
      Abandon();
      return named.error().Of("cannot write " + ShownPath(path_));
    }
    Close();
    if (const std::optional<Error> failed = error_) {
      Abandon();
      return failed->Of("cannot write " + ShownPath(path_));
    }
  }
  if (temp_.empty()) {
    CloseFolder();
    return {};
  }
  if (Status replaced = TheMachine().ReplaceIn(folder_, temp_, NameOf(target_)); !replaced) {
    Abandon();
    return replaced.error().Of("cannot write " + ShownPath(path_));
  }
  UnregisterTemp(folder_, temp_);
  temp_.clear();
  CloseFolder();
  return {};
}

Result<bool> OutputFile::CommitAsNew(const std::string& path) {
  if (temp_.empty() && !unnamed_) return Error{"cannot write " + ShownPath(path) + ": not a file"};
  Flush();
  if (!error_ && !synced_) {
    if (Status synced = TheMachine().Sync(fd_); !synced) Fail(synced.error());
    synced_ = true;
  }
  if (!error_) {
    Machine& machine = TheMachine();
    if (Status linked = unnamed_ ? machine.NameIn(folder_, fd_, NameOf(path))
                                 : machine.LinkIn(folder_, temp_, NameOf(path));
        !linked) {
      if (linked.error().errnum == EEXIST) return false;
      Fail(linked.error());
    }
  }
  const std::optional<Error> failed = error_;
  Abandon();  // the finished file has its name; the temporary one goes
  if (failed) return failed->Of("cannot write " + ShownPath(path));
  return true;
}

Status OutputFile::NameTemp() {
  for (int attempt = 0;; ++attempt) {
    std::string name = TempName();
    RegisterTemp(folder_, name);
    Status named = TheMachine().NameIn(folder_, fd_, name);
    if (named) {
      temp_ = std::move(name);
      unnamed_ = false;
      return {};
    }
    UnregisterTemp(folder_, name);
    if (named.error().errnum != EEXIST || attempt == 99) return named;
  }
}

void OutputFile::Abandon() {
  buffer_.clear();
  unnamed_ = false;  // closed, it is gone
  Close();
  if (!temp_.empty()) {
    static_cast<void>(TheMachine().RemoveIn(folder_, temp_));
    UnregisterTemp(folder_, temp_);
    temp_.clear();
  }
  CloseFolder();
}

void OutputFile::CloseFolder() {
  if (folder_ >= 0) static_cast<void>(TheMachine().Close(folder_));
  folder_ = -1;
}

}  // namespace veltribo
