#include "frontends/run/desktop_host.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOTDIR) return {OpenStatus::kPathNotFound, nullptr};
    std::error_code ec;
    const fs::path dir = path.parent_path();
    if (errno == ENOENT && !dir.empty() && !fs::is_directory(dir, ec))
      return {OpenStatus::kPathNotFound, nullptr};
    return {OpenStatus::kFileNotFound, nullptr};
  }
  // Only plain files are data: a folder, a pipe or a device is not there for the game.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {OpenStatus::kFileNotFound, nullptr};
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return {OpenStatus::kOk, std::make_unique<PosixFile>(fd)};
}

void DesktopHost::PortOut(std::uint16_t port, std::uint8_t value) { card_.Out(port, value); }

std::uint8_t DesktopHost::PortIn(std::uint16_t port) { return card_.In(port); }

}  // namespace veltribo
