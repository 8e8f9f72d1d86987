#include "io/input_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "formats/text.h"

namespace veltribo {
namespace {

// How long a named pipe may take to get a writer.
constexpr int kWriterWaitMs = 5000;

}  // namespace

Result<InputStream> InputStream::Open(const std::string& path, Kinds allow) {
  if (path == "-") return InputStream(path, STDIN_FILENO, false);
  // Not blocking, so that opening a pipe nobody writes to returns at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return SystemError(ShownPath(path), errno);
  InputStream in(path, fd, true);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return SystemError(ShownPath(path), errno);
  if (S_ISDIR(st.st_mode)) return SystemError(ShownPath(path), EISDIR);
  // A device (/dev/null, the usual "nothing") is read as a stream, within
  // the same limits as any other.
  const bool device = S_ISCHR(st.st_mode) && allow == Kinds::kFilesPipesAndDevices;
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode) && !device)
    return Error{ShownPath(path) + (allow == Kinds::kFilesPipesAndDevices
                                        ? ": neither a file, a pipe nor a device"
                                        : ": neither a file nor a pipe")};
  if (S_ISFIFO(st.st_mode)) {
    // Until a writer comes, a pipe reports nothing at all. A signal ends the
    // wait: the program is being asked to end.
    pollfd p{fd, POLLIN, 0};
    const int n = ::poll(&p, 1, kWriterWaitMs);
    if (n < 0) return SystemError(ShownPath(path), errno);
    if (n == 0) return Error{ShownPath(path) + ": nothing writes to this pipe"};
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return in;
}

InputStream::InputStream(InputStream&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), owns_(other.owns_) {}

InputStream::~InputStream() {
  if (owns_ && fd_ >= 0) ::close(fd_);
}

Result<std::size_t> InputStream::Read(std::span<std::uint8_t> bytes) {
  for (;;) {
    const ssize_t n = ::read(fd_, bytes.data(), bytes.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return SystemError(ShownPath(path_), errno);
  }
}

}  // namespace veltribo
