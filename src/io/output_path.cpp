#include "io/output_path.h"

#include <cerrno>

#include "formats/text.h"

namespace veltribo {
namespace {

// What ends a folder's name in a path.
#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

std::string NameOf(const std::string& path) {
  const auto slash = path.find_last_of(kSeparators);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FileIdentity(const FileInfo& info) {
  return "file " + std::to_string(info.device) + ":" + std::to_string(info.inode);
}

std::string RealPath(const std::string& path, Fault* fault = nullptr) {
  std::string real;
  const Fault f = TheMachine().RealPath(path, &real);
  if (f && fault) *fault = f;
  return f ? std::string() : real;
}

// Where a dangling symlink points, followed link by link, so that the new
// file is made where the link points and the link stays. Empty and *fault
// when it cannot be told.
std::string FollowDangling(const std::string& path, Fault* fault) {
  Machine& machine = TheMachine();
  std::string at = path;
  for (int links = 0;; ++links) {
    FileInfo info;
    if (const Fault f = machine.StatName(at, &info)) {
      if (f.errnum == ENOENT) return at;
      *fault = f;
      return {};
    }
    if (info.type != FileInfo::Type::kLink) return at;
    if (links >= 40) {
      *fault = Fault{ELOOP, 0};
      return {};
    }
    std::string link;
    if (const Fault f = machine.ReadLink(at, &link)) {
      *fault = f;
      return {};
    }
    at = !link.empty() && link[0] == '/' ? link : FolderOf(at) + "/" + link;
  }
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of(kSeparators);
  if (slash == std::string::npos) return ".";
#ifdef _WIN32
  // A drive's own folder keeps its separator: "C:" alone is the folder the drive is in now.
  if (slash == 2 && path[1] == ':') return path.substr(0, 3);
#endif
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string OutputTarget::identity() const {
  if (exists) return FileIdentity(info);
  const std::string folder = RealPath(FolderOf(path));
  return "path " + (folder.empty() ? path : folder + "/" + NameOf(path));
}

Result<OutputTarget> ResolveOutput(const std::string& path) {
  auto refuse = [&](const std::string& reason) {
    return Error{"cannot write " + ShownPath(path) + ": " + reason};
  };
  auto failed = [&](const Fault& f) { return MachineError("cannot write " + ShownPath(path), f); };
  Machine& machine = TheMachine();
  OutputTarget t;
  t.path = path;
  Fault found;
  if (path == "-") {
    t.kind = OutputTarget::Kind::kStdout;
    found = machine.StatOpen(StandardOutput(), &t.info);
  } else {
    found = machine.Stat(path, &t.info);  // through every symlink
  }
  if (!found) {
    t.exists = true;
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
    Fault f;
    t.path = RealPath(path, &f);
    if (t.path.empty()) return failed(f);
  } else if (path == "-" || found.errnum != ENOENT) {
    return failed(found);
  } else {
    Fault f;
    t.path = FollowDangling(path, &f);
    if (t.path.empty()) return failed(f);
  }
  // A file is replaced through a temporary file in its folder.
  const std::string folder = FolderOf(t.path);
  FileInfo dir;
  if (const Fault f = machine.Stat(folder, &dir)) {
    if (f.errnum == ENOENT) return refuse("the folder " + ShownPath(folder) + " does not exist");
    return failed(f);
  }
  if (dir.type != FileInfo::Type::kFolder) return refuse(ShownPath(folder) + " is not a folder");
  if (const Fault f = machine.CanWriteIn(folder)) return failed(f);
  if (!machine.NameFits(NameOf(t.path))) return failed(Fault{ENAMETOOLONG, 0});
  // Found now, before the first pass, rather than when the run commits.
  if (t.exists) {
    if (const Fault f = machine.CanReplace(t.path, t.info, dir)) return failed(f);
  }
  return t;
}

std::string InputIdentity(const std::string& path) {
  FileInfo info;
  Machine& machine = TheMachine();
  if (path == "-" ? machine.StatOpen(StandardInput(), &info) : machine.Stat(path, &info)) return {};
  // Only a file can be replaced under a run that reads it; a pipe or a
  // terminal may well be both an input and an output.
  if (info.type != FileInfo::Type::kFile) return {};
  return FileIdentity(info);
}

}  // namespace veltribo
