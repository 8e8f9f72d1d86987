#include "frontends/run/desktop_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "formats/text.h"

namespace veltribo {
namespace {

class PosixFile : public InputFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { ::close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return 0;  // a read error ends the data like the end of the file
    }
  }

 private:
  int fd_;
};

}  // namespace

double DesktopHost::SecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto sinceSecond = now - std::chrono::system_clock::from_time_t(t);
  const long hundredths =
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10;
  // The clock ticks in hundredths, as the time of day always has.
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(std::min(hundredths, 99L)) / 100.0;
}

OpenResult DesktopHost::OpenFile(std::string_view name) {
  namespace fs = std::filesystem;
  const fs::path path = dataDir_.empty() ? fs::path(name) : fs::path(dataDir_) / fs::path(name);
  // The reason and the folder, for the line beside the game's report.
  const std::string folder =
      dataDir_.empty() ? "the current folder" : "the folder " + ShownPath(dataDir_);
  const std::string in = " (in " + folder + ")";
  const std::string noFolder =
      dataDir_.empty() ? "its folder does not exist" : folder + " does not exist";
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int errnum = errno;
    const std::string reason = std::strerror(errnum) + in;
    if (errnum == ENOTDIR) return {OpenStatus::kPathNotFound, nullptr, noFolder};
    std::error_code ec;
    const fs::path dir = path.parent_path();
    if (errnum == ENOENT && !dir.empty() && !fs::is_directory(dir, ec))
      return {OpenStatus::kPathNotFound, nullptr, noFolder};
    return {OpenStatus::kFileNotFound, nullptr, reason};
  }
  // Only plain files are data: a folder, a pipe or a device is not there for the game.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const char* what = S_ISDIR(st.st_mode)    ? "a folder"
                       : S_ISFIFO(st.st_mode) ? "a pipe"
                                              : "a device";
    ::close(fd);
    return {OpenStatus::kFileNotFound, nullptr, std::string("not a file but ") + what + in};
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return {OpenStatus::kOk, std::make_unique<PosixFile>(fd), {}};
}

void DesktopHost::PortOut(std::uint16_t port, std::uint8_t value) { card_.Out(port, value); }

std::uint8_t DesktopHost::PortIn(std::uint16_t port) { return card_.In(port); }

}  // namespace veltribo
