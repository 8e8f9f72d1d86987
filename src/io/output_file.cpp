#include "io/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "formats/text.h"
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

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, int& errnum) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      errnum = n < 0 ? errno : EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Opens a pipe or device for writing without hanging when no one reads a pipe.
int OpenStream(const std::string& path, int& errnum) {
  const auto until = std::chrono::steady_clock::now() + kReaderWait;
  for (;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
      const int flags = ::fcntl(fd, F_GETFL);
      if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
      return fd;
    }
    if (errno != ENXIO || std::chrono::steady_clock::now() >= until) {
      errnum = errno;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A short name in the target's folder, so that any legal name can be written.
int CreateTemp(const std::string& folder, const OutputTarget& old, std::string& temp, int& errnum) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto stamp =
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                              (static_cast<unsigned>(::getpid()) << 12));
    char name[32];
    std::snprintf(name, sizeof name, "/.vt%08x", stamp + counter.fetch_add(0x9E37));
    temp = folder + name;
    // Known to the signal handler before it exists, so that it never stays behind.
    RegisterTemp(temp);
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      if (old.exists) {
        // The old file's owner where this process may give it (root may), and
        // its permissions; a file that cannot keep its owner is written all the same.
        [[maybe_unused]] const int owned = ::fchown(fd, old.owner, old.group);
        ::fchmod(fd, old.mode);
      }
      return fd;
    }
    errnum = errno;
    UnregisterTemp(temp);
    if (errnum != EEXIST) return -1;
  }
  return -1;
}

}  // namespace

void RemoveOpenTempFiles() {
  for (auto& slot : gTemps)
    if (slot.state.load() == kReady) ::unlink(slot.path);
}

Result<OutputFile> OutputFile::Open(const std::string& path) {
  auto target = ResolveOutput(path);
  if (!target) return target.error();
  OutputFile out;
  out.path_ = path;
  out.target_ = target->path;
  int errnum = 0;
  switch (target->kind) {
    case OutputTarget::Kind::kStdout:
      out.fd_ = STDOUT_FILENO;
      out.ownsFd_ = false;
      break;
    case OutputTarget::Kind::kStream:
      out.fd_ = OpenStream(target->path, errnum);
      if (out.fd_ < 0) {
        if (errnum == ENXIO)
          return Error{"cannot write " + ShownPath(path) + ": nothing reads from this pipe"};
        return SystemError("cannot write " + ShownPath(path), errnum);
      }
      break;
    case OutputTarget::Kind::kFile:
      out.fd_ = CreateTemp(FolderOf(target->path), *target, out.temp_, errnum);
      if (out.fd_ < 0) return SystemError("cannot write " + ShownPath(path), errnum);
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
    errno_ = other.errno_;
    synced_ = other.synced_;
    buffer_ = std::move(other.buffer_);
    other.temp_.clear();
  }
  return *this;
}

OutputFile::~OutputFile() { Abandon(); }

void OutputFile::Fail(int errnum) {
  if (errno_ == 0) errno_ = errnum;
}

void OutputFile::Write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0 || errno_ != 0) return;
  if (buffer_.size() + bytes.size() > kBufferSize) {
    Flush();
    if (bytes.size() >= kBufferSize) {
      if (int e = 0; errno_ == 0 && !WriteAll(fd_, bytes.data(), bytes.size(), e)) Fail(e);
      return;
    }
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void OutputFile::Flush() {
  if (fd_ < 0 || buffer_.empty()) return;
  if (int e = 0; errno_ == 0 && !WriteAll(fd_, buffer_.data(), buffer_.size(), e)) Fail(e);
  buffer_.clear();
}

void OutputFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (!seekable() || fd_ < 0) return;
  Flush();
  if (errno_ != 0) return;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(n < 0 ? errno : EIO);
    done += static_cast<std::size_t>(n);
  }
}

void OutputFile::Close() {
  if (fd_ >= 0 && ownsFd_ && ::close(fd_) != 0) Fail(errno);
  fd_ = -1;
}

Status OutputFile::Commit() {
  if (fd_ < 0 && temp_.empty() && errno_ == 0)
    return Error{"cannot write " + ShownPath(path_) + ": already done"};
  Flush();
  // A file is complete on the disk before it takes the old one's place.
  if (seekable() && errno_ == 0 && ::fsync(fd_) != 0) Fail(errno);
  Close();
  if (seekable() && errno_ == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
  const int failed = errno_;
  if (failed != 0) {
    Abandon();
    return SystemError("cannot write " + ShownPath(path_), failed);
  }
  UnregisterTemp(temp_);
  temp_.clear();
  return {};
}

Result<bool> OutputFile::CommitAsNew(const std::string& path) {
  if (!seekable()) return Error{"cannot write " + ShownPath(path) + ": not a file"};
  Flush();
  if (errno_ == 0 && !synced_) {
    if (::fsync(fd_) != 0) Fail(errno);
    synced_ = true;
  }
  if (errno_ == 0 && ::link(temp_.c_str(), path.c_str()) != 0) {
    if (errno == EEXIST) return false;
    Fail(errno);
  }
  const int failed = errno_;
  Abandon();  // the finished file has its name; the temporary one goes
  if (failed != 0) return SystemError("cannot write " + ShownPath(path), failed);
  return true;
}

void OutputFile::Abandon() {
  buffer_.clear();
  Close();
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    UnregisterTemp(temp_);
    temp_.clear();
  }
}

}  // namespace veltribo
