#include "io/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace veltribo {

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string* error) {
  auto fail = [&](const std::string& reason) {
    if (error != nullptr) *error = path + ": " + reason;
    return false;
  };
  // Beside the target, so that the rename stays on one file system and is atomic.
  std::string temp = path + ".tmp-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return fail(std::string("cannot create a file there: ") + std::strerror(errno));
  fchmod(fd, 0644);
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<std::size_t>(n);
  }
  std::string reason = ok ? "" : std::string("write failed: ") + std::strerror(errno);
  if (close(fd) != 0 && ok) {
    ok = false;
    reason = std::string("write failed: ") + std::strerror(errno);
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    reason = std::string("cannot rename the finished file into place: ") + std::strerror(errno);
  }
  if (!ok) {
    unlink(temp.c_str());
    return fail(reason);
  }
  return true;
}

}  // namespace veltribo
