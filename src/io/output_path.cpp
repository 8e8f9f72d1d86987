#include "io/output_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "formats/text.h"

namespace veltribo {
namespace {

std::string NameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FileIdentity(std::uint64_t device, std::uint64_t inode) {
  return "file " + std::to_string(device) + ":" + std::to_string(inode);
}

std::string RealPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

// Where a dangling symlink points, followed link by link, so that the new
// file is made where the link points and the link stays. Empty and *errnum
// when it cannot be told.
std::string FollowDangling(const std::string& path, int* errnum) {
  std::string at = path;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (lstat(at.c_str(), &st) != 0) {
      if (errno == ENOENT) return at;
      *errnum = errno;
      return {};
    }
    if (!S_ISLNK(st.st_mode)) return at;
    char link[PATH_MAX];
    const ssize_t n = links < 40 ? readlink(at.c_str(), link, sizeof link - 1) : -1;
    if (n < 0) {
      *errnum = links < 40 ? errno : ELOOP;
      return {};
    }
    link[n] = '\0';
    at = link[0] == '/' ? std::string(link) : FolderOf(at) + "/" + link;
  }
}

// Whether this process may put a new file in an existing one's place, as the
// commit at the end will: found now, before the first pass, not after the
// run. A file its owner made read-only is not replaced; in a sticky folder
// (the usual temporary one) only the file's or the folder's owner may
// replace it. Root keeps its rights. 0, or the reason's number.
int CanReplace(const std::string& path, const struct stat& file, const struct stat& folder) {
  const uid_t me = geteuid();
  if (me == 0) return 0;
  if ((folder.st_mode & S_ISVTX) != 0 && file.st_uid != me && folder.st_uid != me) return EPERM;
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  return 0;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string OutputTarget::identity() const {
  if (exists) return FileIdentity(device, inode);
  const std::string folder = RealPath(FolderOf(path));
  return "path " + (folder.empty() ? path : folder + "/" + NameOf(path));
}

Result<OutputTarget> ResolveOutput(const std::string& path) {
  auto refuse = [&](const std::string& reason) {
    return Error{"cannot write " + ShownPath(path) + ": " + reason};
  };
  auto failed = [&](int errnum) { return SystemError("cannot write " + ShownPath(path), errnum); };
  OutputTarget t;
  t.path = path;
  struct stat st {};
  int found = 0;
  if (path == "-") {
    t.kind = OutputTarget::Kind::kStdout;
    found = fstat(STDOUT_FILENO, &st);
  } else {
    found = stat(path.c_str(), &st);  // through every symlink
  }
  if (found == 0) {
    t.exists = true;
    t.device = st.st_dev;
    t.inode = st.st_ino;
    t.mode = st.st_mode & 07777;
    t.owner = st.st_uid;
    t.group = st.st_gid;
    if (t.kind == OutputTarget::Kind::kStdout) return t;
    if (S_ISDIR(st.st_mode)) return refuse("it is a folder");
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
      t.kind = OutputTarget::Kind::kStream;
      return t;
    }
    if (!S_ISREG(st.st_mode)) return refuse("neither a file, a pipe nor a device");
    // The file the links end at is the one replaced; the links stay.
    t.path = RealPath(path);
    if (t.path.empty()) return failed(errno);
  } else if (path == "-") {
    return failed(errno);
  } else if (errno != ENOENT) {
    return failed(errno);
  } else {
    int errnum = 0;
    t.path = FollowDangling(path, &errnum);
    if (t.path.empty()) return failed(errnum);
  }
  // A file is replaced through a temporary file in its folder.
  const std::string folder = FolderOf(t.path);
  struct stat dir {};
  if (stat(folder.c_str(), &dir) != 0) {
    if (errno == ENOENT) return refuse("the folder " + ShownPath(folder) + " does not exist");
    return failed(errno);
  }
  if (!S_ISDIR(dir.st_mode)) return refuse(ShownPath(folder) + " is not a folder");
  if (access(folder.c_str(), W_OK | X_OK) != 0) return failed(errno);
  if (NameOf(t.path).size() > NAME_MAX) return failed(ENAMETOOLONG);
  if (t.exists) {
    if (const int refused = CanReplace(t.path, st, dir); refused != 0) return failed(refused);
  }
  return t;
}

std::string InputIdentity(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return FileIdentity(st.st_dev, st.st_ino);
}

}  // namespace veltribo
