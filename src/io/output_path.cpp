#include "io/output_path.h"

#include <cerrno>

#include "formats/text.h"
#ifdef _WIN32
#include "io/windows_text.h"
#endif

namespace veltribo {
namespace {

// What ends a folder's name in a path.
#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

std::string FileIdentity(const FileInfo& info) {
  return "file " + std::to_string(info.device) + ":" + std::to_string(info.inode);
}

// Where a dangling symlink points, followed link by link, so that the new
// file is made where the link points and the link stays.
Result<std::string> FollowDangling(const std::string& path) {
  Machine& machine = TheMachine();
  std::string at = path;
  for (int links = 0;; ++links) {
    auto info = machine.StatName(at);
    if (!info) {
      if (info.error().errnum == ENOENT) return at;
      return info.error();
    }
    if (info->type != FileInfo::Type::kLink) return at;
    if (links >= 40) return Error::FromErrno(ELOOP);
    auto link = machine.ReadLink(at);
    if (!link) return link.error();
    at = !link->empty() && link->front() == '/' ? *link : FolderOf(at) + "/" + *link;
  }
}

}  // namespace

std::string NameOf(const std::string& path) {
  const auto slash = path.find_last_of(kSeparators);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of(kSeparators);
  if (slash == std::string::npos) return ".";
#ifdef _WIN32
  // A drive's own folder keeps its separator: "C:" alone is the folder the
  // drive is in now, and "\\?\C:" the drive itself.
  if (slash > 0 && path[slash - 1] == ':') return path.substr(0, slash + 1);
#endif
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string OutputTarget::identity() const {
  if (exists) return FileIdentity(info);
  const auto folder = TheMachine().RealPath(FolderOf(path));
  const std::string name = folder ? *folder + "/" + NameOf(path) : path;
#ifdef _WIN32
  // Names Windows takes for one file are one output.
  return "path " + FoldedName(name);
#else
  return "path " + name;
#endif
}

Result<OutputTarget> ResolveOutput(const std::string& path) {
  const std::string what = "cannot write " + ShownPath(path);
  auto refuse = [&](const std::string& reason) { return Error{what + ": " + reason}; };
  Machine& machine = TheMachine();
  OutputTarget t;
  t.path = path;
  Result<FileInfo> found = FileInfo{};
  if (path == "-") {
    t.kind = OutputTarget::Kind::kStdout;
    found = machine.StatOpen(StandardOutput());
  } else {
    found = machine.Stat(path);  // through every symlink
  }
  if (found) {
    t.exists = true;
    t.info = *found;
    if (t.kind == OutputTarget::Kind::kStdout) return t;
    switch (t.info.type) {
      case FileInfo::Type::kFolder:
        return refuse("it is a folder");
      case FileInfo::Type::kFifo:
      case FileInfo::Type::kDevice:
        t.kind = OutputTarget::Kind::kStream;
        return t;
      case FileInfo::Type::kFile:
        break;
      default:
        return refuse("neither a file, a pipe nor a device");
    }
    // The file the links end at is the one replaced; the links stay.
    auto real = machine.RealPath(path);
    if (!real) return real.error().Of(what);
    t.path = *real;
  } else if (path == "-" || found.error().errnum != ENOENT) {
    return found.error().Of(what);
  } else {
    auto end = FollowDangling(path);
    if (!end) return end.error().Of(what);
    t.path = *end;
  }
  // A file is replaced through a temporary file in its folder.
  const std::string folder = FolderOf(t.path);
  auto dir = machine.Stat(folder);
  if (!dir) {
    if (dir.error().errnum == ENOENT)
      return refuse("the folder " + ShownPath(folder) + " does not exist");
    return dir.error().Of(what);
  }
  if (dir->type != FileInfo::Type::kFolder) return refuse(ShownPath(folder) + " is not a folder");
  if (Status can = machine.CanWriteIn(folder); !can) return can.error().Of(what);
  if (!machine.NameFits(NameOf(t.path))) return Error::FromErrno(ENAMETOOLONG, what);
  // Found now, before the first pass, rather than when the run commits.
  if (t.exists) {
    if (Status can = machine.CanReplace(t.path, t.info, *dir); !can) return can.error().Of(what);
  }
  return t;
}

std::string InputIdentity(const std::string& path) {
  Machine& machine = TheMachine();
  auto info = path == "-" ? machine.StatOpen(StandardInput()) : machine.Stat(path);
  // Only a file can be replaced under a run that reads it; a pipe or a
  // terminal may well be both an input and an output.
  if (!info || info->type != FileInfo::Type::kFile) return {};
  return FileIdentity(*info);
}

}  // namespace veltribo
