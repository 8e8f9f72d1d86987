// The machine on POSIX systems (Linux, and the page's emscripten).
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "io/machine.h"
#include "io/standard_streams.h"

namespace veltribo {
namespace {

Error Failed() { return Error::FromErrno(errno); }

// A pipe that a signal handler writes to once: a wait polls it beside what it
// waits for, on whichever thread the signal came.
int gWake[2] = {-1, -1};
std::atomic<bool> gInterrupted{false};

// Until `fd` has something for `events`: false when the waits were
// interrupted first. A file is always ready.
bool WaitFor(int fd, short events, int ms = -1) {
  if (gWake[0] < 0) return true;
  for (;;) {
    pollfd p[2] = {{fd, events, 0}, {gWake[0], POLLIN, 0}};
    const int n = ::poll(p, 2, ms);
    if (n < 0 && errno == EINTR) continue;
    // What was waited for goes first: a read that would not wait still reads.
    if (n <= 0 || p[0].revents != 0) return true;
    if (p[1].revents != 0) return false;
  }
}

Status Done(int result) { return result == 0 ? Status() : Failed(); }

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

Result<FileInfo> StatWith(int result, const struct stat& st) {
  if (result != 0) return Failed();
  return InfoOf(st);
}

// The bytes a read or write moved, or why it failed; interrupted calls again.
template <typename Call>
Result<std::size_t> Moved(Call call) {
  for (;;) {
    const ssize_t n = call();
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return Failed();
  }
}

class PosixMachine final : public Machine {
 public:
  Result<int> Open(const std::string& path, OpenFor how) override {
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
    if (fd < 0) return Failed();
    if (how != OpenFor::kCreateNew) {
      const int flags = ::fcntl(fd, F_GETFL);
      if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
  }

  Result<std::size_t> Read(int fd, void* buffer, std::size_t size) override {
    if (!WaitFor(fd, POLLIN)) return Error::FromErrno(EINTR);
    return Moved([&] { return ::read(fd, buffer, size); });
  }
  Result<std::size_t> Write(int fd, const void* bytes, std::size_t size) override {
    return Moved([&] { return ::write(fd, bytes, size); });
  }
  Result<std::size_t> WriteAt(int fd, const void* bytes, std::size_t size,
                              std::uint64_t offset) override {
    return Moved([&] { return ::pwrite(fd, bytes, size, static_cast<off_t>(offset)); });
  }

  Result<std::uint64_t> WritablePosition(int fd) override {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Failed();
    const int flags = ::fcntl(fd, F_GETFL);
    if (!S_ISREG(st.st_mode) || flags < 0 || (flags & O_APPEND) != 0)
      return Error::FromErrno(ESPIPE);
    const off_t here = ::lseek(fd, 0, SEEK_CUR);
    if (here < 0) return Failed();
    return static_cast<std::uint64_t>(here);
  }
  Status Sync(int fd) override { return Done(::fsync(fd)); }
  Status Close(int fd) override { return Done(::close(fd)); }

  Status WaitToRead(int fd, int ms) override {
    for (;;) {
      // poll passes over a negative number: without the wake-up, the pipe alone.
      pollfd p[2] = {{fd, POLLIN, 0}, {gWake[0], POLLIN, 0}};
      const int n = ::poll(p, 2, ms);
      if (n < 0 && errno == EINTR && !gInterrupted.load()) continue;
      if (n < 0 && errno != EINTR) return Failed();
      if (n > 0 && p[0].revents != 0) return {};
      return Error::FromErrno(gInterrupted.load() ? EINTR : ETIMEDOUT);
    }
  }

  Result<FileInfo> Stat(const std::string& path) override {
    struct stat st {};
    return StatWith(::stat(path.c_str(), &st), st);
  }
  Result<FileInfo> StatName(const std::string& path) override {
    struct stat st {};
    return StatWith(::lstat(path.c_str(), &st), st);
  }
  Result<FileInfo> StatOpen(int fd) override {
    struct stat st {};
    return StatWith(::fstat(fd, &st), st);
  }
  Result<FileInfo::Type> KindOpen(int fd) override {
    auto info = StatOpen(fd);
    if (!info) return info.error();
    return info->type;
  }

  Result<std::string> RealPath(const std::string& path) override {
    std::unique_ptr<char, decltype(&std::free)> r(::realpath(path.c_str(), nullptr), &std::free);
    if (!r) return Failed();
    return std::string(r.get());
  }

  Result<std::string> ReadLink(const std::string& path) override {
    char link[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
    if (n < 0) return Failed();
    return std::string(link, static_cast<std::size_t>(n));
  }

  Result<std::string> CurrentFolder() override {
    std::unique_ptr<char, decltype(&std::free)> here(::getcwd(nullptr, 0), &std::free);
    if (!here) return Failed();
    return std::string(here.get());
  }

  Status CanWriteIn(const std::string& folder) override {
    return Done(::access(folder.c_str(), W_OK | X_OK));
  }
  Status CanReplace(const std::string& path, const FileInfo& file,
                    const FileInfo& folder) override {
    const uid_t me = ::geteuid();
    if (me == 0) return {};
    if ((folder.mode & S_ISVTX) != 0 && file.owner != me && folder.owner != me)
      return Error::FromErrno(EPERM);
    return Done(::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS));
  }
  bool NameFits(const std::string& name) override { return name.size() <= NAME_MAX; }

  Status KeepOwner(int fd, const FileInfo& old) override {
    // A file that cannot keep its owner (only root may give one) is written
    // all the same.
    [[maybe_unused]] const int owned = ::fchown(fd, old.owner, old.group);
    return Done(::fchmod(fd, old.mode));
  }

  Result<int> OpenFolder(const std::string& path) override {
#if defined(O_PATH) && !defined(__EMSCRIPTEN__)
    // Only a name to act on: a folder that may be written but not listed opens too.
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
    if (fd < 0) return Failed();
    return fd;
  }
  Result<int> CreateIn(int folder, const std::string& name) override {
    const int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return Failed();
    // Held while it is written, so that RemoveLeftIn elsewhere (another
    // machine on a shared disk) leaves it alone.
    [[maybe_unused]] const int held = ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
  }
  Status ReplaceIn(int folder, const std::string& from, const std::string& to) override {
    return Done(::renameat(folder, from.c_str(), folder, to.c_str()));
  }
  Status LinkIn(int folder, const std::string& existing, const std::string& name) override {
    return Done(::linkat(folder, existing.c_str(), folder, name.c_str(), 0));
  }
  Status RemoveIn(int folder, const std::string& name) override {
    return Done(::unlinkat(folder, name.c_str(), 0));
  }
  Result<int> CreateUnnamedIn(int folder) override {
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
    // A name is given through /proc when linkat cannot take the file itself
    // (it needs a privilege on older systems): without /proc the file could
    // never be named.
    if (::access("/proc/self/fd", X_OK) != 0) return Error::FromErrno(EOPNOTSUPP);
    const int fd = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    // Systems before O_TMPFILE take it as O_DIRECTORY (EISDIR); file systems
    // without it say EOPNOTSUPP, or EINVAL for the flags.
    if (errno == EISDIR || errno == EINVAL) return Error::FromErrno(EOPNOTSUPP);
    return Failed();
#else
    static_cast<void>(folder);
    return Error::FromErrno(EOPNOTSUPP);
#endif
  }

  Status NameIn(int folder, int fd, const std::string& name) override {
#ifdef AT_EMPTY_PATH
    if (::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return {};
    if (errno != ENOENT && errno != EPERM && errno != EINVAL) return Failed();
#endif
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return Done(::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW));
  }

  Result<std::vector<std::string>> ListIn(int folder) override {
    // A folder held only as a name (O_PATH) is opened again to be read.
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Failed();
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
      const Error failed = Failed();
      ::close(fd);
      return failed;
    }
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    const int errnum = errno;
    ::closedir(dir);
    if (errnum != 0) return Error::FromErrno(errnum);
    return names;
  }

  Status RemoveLeftIn(int folder, const std::string& name, unsigned process) override {
    // Alive, or another user's (EPERM): not left.
    if (process == 0 || process > INT_MAX || ::kill(static_cast<pid_t>(process), 0) == 0 ||
        errno != ESRCH)
      return Error::FromErrno(EBUSY);
    const int fd =
        ::openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Failed();
    struct stat st {};
    Status removed;
    if (::fstat(fd, &st) != 0)
      removed = Failed();
    else if (!S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
      removed = Error::FromErrno(EBUSY);  // a writer holds it
    else
      removed = Done(::unlinkat(folder, name.c_str(), 0));
    ::close(fd);
    return removed;
  }

  Status MakeFolder(const std::string& path, unsigned mode) override {
    return Done(::mkdir(path.c_str(), static_cast<mode_t>(mode)));
  }

  Result<std::vector<std::string>> ListFolder(const std::string& path) override {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return Failed();
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    const int failed = errno;
    ::closedir(dir);
    if (failed != 0) return Error::FromErrno(failed);
    return names;
  }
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

void RemoveInHandler(int folder, const char* name) { ::unlinkat(folder, name, 0); }

void PrepareToInterruptWaits() {
  if (gWake[0] >= 0) return;
  // Never full for the one byte it takes, never blocking the handler.
  if (::pipe(gWake) != 0) {
    gWake[0] = gWake[1] = -1;
    return;
  }
  for (int fd : gWake) {
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
}

void InterruptWaits() {
  gInterrupted.store(true);
  // The byte stays: every later wait sees it too.
  if (gWake[1] >= 0) {
    [[maybe_unused]] const ssize_t put = ::write(gWake[1], "!", 1);
  }
}

bool WaitsInterrupted() { return gInterrupted.load(); }

unsigned ProcessNumber() { return static_cast<unsigned>(::getpid()); }

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return argc > 0 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

std::string ProgramPath() {
  auto exe = SystemMachine().ReadLink("/proc/self/exe");
  return exe ? *exe : std::string();
}

}  // namespace veltribo
