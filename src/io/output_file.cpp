#include "io/output_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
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
// slots of plain characters, so that removing needs neither locks nor memory.
// A slot is claimed, filled, then marked ready; the handler reads ready ones.
enum SlotState : int { kFree, kClaimed, kReady };
struct TempSlot {
  std::atomic<int> state{kFree};
  char path[4096] = {};
};
TempSlot gTemps[32];

void RegisterTemp(const std::string& path) {
  if (path.size() >= sizeof gTemps[0].path) return;
  for (auto& slot : gTemps) {
    int expected = kFree;
    if (slot.state.compare_exchange_strong(expected, kClaimed)) {
      std::memcpy(slot.path, path.c_str(), path.size() + 1);
      slot.state.store(kReady);
      return;
    }
  }
}

void UnregisterTemp(const std::string& path) {
  for (auto& slot : gTemps)
    if (slot.state.load() == kReady && path == slot.path) slot.state.store(kFree);
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, Fault& fault) {
  while (size > 0) {
    const long n = TheMachine().Write(fd, data, size, &fault);
    if (n <= 0) {
      if (n == 0) fault = Fault{EIO, 0};
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Opens a pipe or device for writing without hanging when no one reads a pipe.
int OpenStream(const std::string& path, Fault& fault) {
  const auto until = std::chrono::steady_clock::now() + kReaderWait;
  for (;;) {
    const int fd = TheMachine().Open(path, OpenFor::kWriteStream, &fault);
    if (fd >= 0) return fd;
    if (fault.errnum != ENXIO || std::chrono::steady_clock::now() >= until) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// "/", or a drive's own folder on Windows.
bool EndsInSeparator(const std::string& folder) {
#ifdef _WIN32
  if (folder.back() == '\\') return true;
#endif
  return folder.back() == '/';
}

// A short name in the target's folder, so that any legal name can be written.
int CreateTemp(const std::string& folder, const OutputTarget& old, std::string& temp,
               Fault& fault) {
  static std::atomic<unsigned> counter{0};
  Machine& machine = TheMachine();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto stamp = static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ (ProcessNumber() << 12));
    char name[32];
    std::snprintf(name, sizeof name, ".vt%08x", stamp + counter.fetch_add(0x9E37));
    temp = EndsInSeparator(folder) ? folder + name : folder + "/" + name;
    // Known to the signal handler before it exists, so that it never stays behind.
    RegisterTemp(temp);
    const int fd = machine.Open(temp, OpenFor::kCreateNew, &fault);
    if (fd >= 0) {
      // The old file's owner where this process may give it, and its permissions.
      if (old.exists) machine.KeepOwner(fd, old.info);
      return fd;
    }
    UnregisterTemp(temp);
    if (fault.errnum != EEXIST) return -1;
  }
  return -1;
}

}  // namespace

void RemoveOpenTempFiles() {
  for (auto& slot : gTemps)
    if (slot.state.load() == kReady) RemoveInHandler(slot.path);
}

Result<OutputFile> OutputFile::Open(const std::string& path) {
  VELTRIBO_TRY_KEEP(target, ResolveOutput(path));
  OutputFile out;
  out.path_ = path;
  out.target_ = target.path;
  Fault fault;
  switch (target.kind) {
    case OutputTarget::Kind::kStdout:
      out.fd_ = StandardOutput();
      out.ownsFd_ = false;
      // Into a file, standard output can go back too (to complete a header).
      if (std::uint64_t at = 0; !TheMachine().WritablePosition(out.fd_, &at))
        out.base_ = static_cast<std::int64_t>(at);
      break;
    case OutputTarget::Kind::kStream:
      out.fd_ = OpenStream(target.path, fault);
      if (out.fd_ < 0) {
        if (fault.errnum == ENXIO)
          return Error{"cannot write " + ShownPath(path) + ": nothing reads from this pipe"};
        return MachineError("cannot write " + ShownPath(path), fault);
      }
      break;
    case OutputTarget::Kind::kFile:
      out.fd_ = CreateTemp(FolderOf(target.path), target, out.temp_, fault);
      if (out.fd_ < 0) return MachineError("cannot write " + ShownPath(path), fault);
      break;
  }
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
    ownsFd_ = other.ownsFd_;
    base_ = other.base_;
    fault_ = other.fault_;
    synced_ = other.synced_;
    buffer_ = std::move(other.buffer_);
    other.temp_.clear();
  }
  return *this;
}

OutputFile::~OutputFile() { Abandon(); }

void OutputFile::Fail(const Fault& fault) {
  if (!fault_) fault_ = fault;
}

void OutputFile::Write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0 || fault_) return;
  if (buffer_.size() + bytes.size() > kBufferSize) {
    Flush();
    if (bytes.size() >= kBufferSize) {
      if (Fault f; !fault_ && !WriteAll(fd_, bytes.data(), bytes.size(), f)) Fail(f);
      return;
    }
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void OutputFile::Flush() {
  if (fd_ < 0 || buffer_.empty()) return;
  if (Fault f; !fault_ && !WriteAll(fd_, buffer_.data(), buffer_.size(), f)) Fail(f);
  buffer_.clear();
}

void OutputFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (!seekable() || fd_ < 0) return;
  Flush();
  if (fault_) return;
  std::size_t done = 0;
  while (done < bytes.size()) {
    Fault f;
    const long n = TheMachine().WriteAt(
        fd_, bytes.data() + done, bytes.size() - done,
        offset + done + static_cast<std::uint64_t>(std::max<std::int64_t>(base_, 0)), &f);
    if (n <= 0) return Fail(n < 0 ? f : Fault{EIO, 0});
    done += static_cast<std::size_t>(n);
  }
}

void OutputFile::Close() {
  if (fd_ >= 0 && ownsFd_)
    if (const Fault f = TheMachine().Close(fd_)) Fail(f);
  fd_ = -1;
}

Status OutputFile::Commit() {
  if (fd_ < 0 && temp_.empty() && !fault_)
    return Error{"cannot write " + ShownPath(path_) + ": already done"};
  Flush();
  // A file is complete on the disk before it takes the old one's place.
  if (!temp_.empty() && !fault_)
    if (const Fault f = TheMachine().Sync(fd_)) Fail(f);
  Close();
  if (!temp_.empty() && !fault_)
    if (const Fault f = TheMachine().Replace(temp_, target_)) Fail(f);
  const Fault failed = fault_;
  if (failed) {
    Abandon();
    return MachineError("cannot write " + ShownPath(path_), failed);
  }
  UnregisterTemp(temp_);
  temp_.clear();
  return {};
}

Result<bool> OutputFile::CommitAsNew(const std::string& path) {
  if (temp_.empty()) return Error{"cannot write " + ShownPath(path) + ": not a file"};
  Flush();
  if (!fault_ && !synced_) {
    if (const Fault f = TheMachine().Sync(fd_)) Fail(f);
    synced_ = true;
  }
  if (!fault_) {
    if (const Fault f = TheMachine().Link(temp_, path)) {
      if (f.errnum == EEXIST) return false;
      Fail(f);
    }
  }
  const Fault failed = fault_;
  Abandon();  // the finished file has its name; the temporary one goes
  if (failed) return MachineError("cannot write " + ShownPath(path), failed);
  return true;
}

void OutputFile::Abandon() {
  buffer_.clear();
  Close();
  if (!temp_.empty()) {
    [[maybe_unused]] const Fault removed = TheMachine().Remove(temp_);
    UnregisterTemp(temp_);
    temp_.clear();
  }
}

}  // namespace veltribo
