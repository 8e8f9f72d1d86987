// The machine on POSIX systems (Linux, and the page's emscripten).
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "io/machine.h"
#include "io/standard_streams.h"

namespace veltribo {
namespace {

Fault Failed() { return Fault{errno, 0}; }

Fault Done(int result) { return result == 0 ? Fault{} : Failed(); }

FileInfo InfoOf(const struct stat& st) {
  FileInfo info;
  info.type = S_ISREG(st.st_mode)    ? FileInfo::Type::kFile
              : S_ISDIR(st.st_mode)  ? FileInfo::Type::kFolder
              : S_ISFIFO(st.st_mode) ? FileInfo::Type::kFifo
              : S_ISCHR(st.st_mode)  ? FileInfo::Type::kDevice
              : S_ISLNK(st.st_mode)  ? FileInfo::Type::kLink
                                     : FileInfo::Type::kOther;
  info.device = st.st_dev;
  info.inode = st.st_ino;
  info.mode = st.st_mode & 07777;
  info.owner = st.st_uid;
  info.group = st.st_gid;
  return info;
}

Fault StatWith(int result, const struct stat& st, FileInfo* info) {
  if (result != 0) return Failed();
  *info = InfoOf(st);
  return {};
}

class PosixMachine final : public Machine {
 public:
  int Open(const std::string& path, OpenFor how, Fault* fault) override {
    int fd = -1;
    switch (how) {
      case OpenFor::kRead:
        // Not blocking, so that opening a pipe nobody writes to returns at once.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        break;
      case OpenFor::kWriteStream:
        fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        break;
      case OpenFor::kCreateNew:
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        break;
    }
    if (fd < 0) {
      *fault = Failed();
      return -1;
    }
    if (how != OpenFor::kCreateNew) {
      const int flags = ::fcntl(fd, F_GETFL);
      if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
  }

  long Read(int fd, void* buffer, std::size_t size, Fault* fault) override {
    for (;;) {
      const ssize_t n = ::read(fd, buffer, size);
      if (n >= 0) return static_cast<long>(n);
      if (errno != EINTR) {
        *fault = Failed();
        return -1;
      }
    }
  }

  long Write(int fd, const void* bytes, std::size_t size, Fault* fault) override {
    for (;;) {
      const ssize_t n = ::write(fd, bytes, size);
      if (n >= 0) return static_cast<long>(n);
      if (errno != EINTR) {
        *fault = Failed();
        return -1;
      }
    }
  }

  long WriteAt(int fd, const void* bytes, std::size_t size, std::uint64_t offset,
               Fault* fault) override {
    for (;;) {
      const ssize_t n = ::pwrite(fd, bytes, size, static_cast<off_t>(offset));
      if (n >= 0) return static_cast<long>(n);
      if (errno != EINTR) {
        *fault = Failed();
        return -1;
      }
    }
  }

  Fault WritablePosition(int fd, std::uint64_t* at) override {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Failed();
    const int flags = ::fcntl(fd, F_GETFL);
    if (!S_ISREG(st.st_mode) || flags < 0 || (flags & O_APPEND) != 0) return Fault{ESPIPE, 0};
    const off_t here = ::lseek(fd, 0, SEEK_CUR);
    if (here < 0) return Failed();
    *at = static_cast<std::uint64_t>(here);
    return {};
  }
  Fault Sync(int fd) override { return Done(::fsync(fd)); }
  Fault Close(int fd) override { return Done(::close(fd)); }

  Fault WaitToRead(int fd, int ms) override {
    pollfd p{fd, POLLIN, 0};
    const int n = ::poll(&p, 1, ms);
    if (n < 0) return Failed();
    return n == 0 ? Fault{ETIMEDOUT, 0} : Fault{};
  }

  Fault Stat(const std::string& path, FileInfo* info) override {
    struct stat st {};
    return StatWith(::stat(path.c_str(), &st), st, info);
  }
  Fault StatName(const std::string& path, FileInfo* info) override {
    struct stat st {};
    return StatWith(::lstat(path.c_str(), &st), st, info);
  }
  Fault StatOpen(int fd, FileInfo* info) override {
    struct stat st {};
    return StatWith(::fstat(fd, &st), st, info);
  }

  Fault RealPath(const std::string& path, std::string* real) override {
    std::unique_ptr<char, decltype(&std::free)> r(::realpath(path.c_str(), nullptr), &std::free);
    if (!r) return Failed();
    *real = r.get();
    return {};
  }

  Fault ReadLink(const std::string& path, std::string* target) override {
    char link[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
    if (n < 0) return Failed();
    target->assign(link, static_cast<std::size_t>(n));
    return {};
  }

  Fault CanWriteIn(const std::string& folder) override {
    return Done(::access(folder.c_str(), W_OK | X_OK));
  }
  Fault CanReplace(const std::string& path, const FileInfo& file, const FileInfo& folder) override {
    const uid_t me = ::geteuid();
    if (me == 0) return {};
    if ((folder.mode & S_ISVTX) != 0 && file.owner != me && folder.owner != me)
      return Fault{EPERM, 0};
    return Done(::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS));
  }
  bool NameFits(const std::string& name) override { return name.size() <= NAME_MAX; }

  Fault KeepOwner(int fd, const FileInfo& old) override {
    // A file that cannot keep its owner (only root may give one) is written
    // all the same.
    [[maybe_unused]] const int owned = ::fchown(fd, old.owner, old.group);
    return Done(::fchmod(fd, old.mode));
  }

  Fault Replace(const std::string& from, const std::string& to) override {
    return Done(::rename(from.c_str(), to.c_str()));
  }
  Fault Link(const std::string& existing, const std::string& name) override {
    return Done(::link(existing.c_str(), name.c_str()));
  }
  Fault Remove(const std::string& path) override { return Done(::unlink(path.c_str())); }

  std::string Reason(const Fault& fault) override { return std::strerror(fault.errnum); }
};

}  // namespace

Machine& SystemMachine() {
  static PosixMachine machine;
  return machine;
}

int StandardInput() { return STDIN_FILENO; }
int StandardOutput() { return STDOUT_FILENO; }

bool HoldStandardStreams() {
  // open() takes the lowest free number: each closed one in turn.
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) < 0)
      return false;
  return true;
}

void RemoveInHandler(const char* path) { ::unlink(path); }

unsigned ProcessNumber() { return static_cast<unsigned>(::getpid()); }

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return argc > 0 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

std::string ProgramPath() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

}  // namespace veltribo
