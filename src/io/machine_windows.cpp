// The machine on Windows. Names are UTF-8 inside the program and widened at
// each call; every file is binary; the system's reasons are its own words.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "io/machine.h"
#include "io/windows_text.h"

namespace veltribo {
namespace {

// Set by the console's handler (on a thread of its own): every wait ends.
std::atomic<bool> gInterrupted{false};

// Until a pipe has something to read or has lost its writer: false when the
// waits were interrupted first.
bool PipeReady(HANDLE h) {
  for (;;) {
    DWORD ready = 0;
    if (!::PeekNamedPipe(h, nullptr, 0, nullptr, &ready, nullptr) || ready > 0) return true;
    if (gInterrupted.load()) return false;
    ::Sleep(10);
  }
}

// The system's own words for a code ("There is not enough space on the
// disk"), as one line as the POSIX reasons are, with the C library's number.
Error Failed(DWORD code = ::GetLastError()) {
  const int errnum = ErrnoOf(code);
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = n > 0 ? Narrow(text, n) : std::string();
  if (text) ::LocalFree(text);
  // Without the closing full stop and line end.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.'))
    reason.pop_back();
  if (reason.empty()) return Error::FromErrno(errnum);
  return Error{reason, errnum};
}

Status Done(BOOL done) { return done ? Status() : Failed(); }

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A handle to ask about a name: no access to the data, a folder too.
HANDLE OpenToAsk(const std::string& path, DWORD flags = 0) {
  return ::CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

// What GetFileType tells: a device, a pipe, or kFile for anything on a disk
// (a file or a folder, which takes a further question).
Result<FileInfo::Type> TypeOfHandle(HANDLE h) {
  switch (::GetFileType(h)) {
    case FILE_TYPE_CHAR:
      return FileInfo::Type::kDevice;
    case FILE_TYPE_PIPE:
      return FileInfo::Type::kFifo;
    case FILE_TYPE_DISK:
      return FileInfo::Type::kFile;
    default:
      if (::GetLastError() != NO_ERROR) return Failed();
      return FileInfo::Type::kOther;
  }
}

// The kind alone, without the volume's serial number that
// GetFileInformationByHandle asks for (a query Wine sends to its mount
// manager, and Windows to the volume, on every call).
Result<FileInfo::Type> KindOfHandle(HANDLE h) {
  auto type = TypeOfHandle(h);
  if (!type || *type != FileInfo::Type::kFile) return type;
  FILE_STANDARD_INFO about{};
  // A stream that does not tell is a file, as in StatHandle.
  if (!::GetFileInformationByHandleEx(h, FileStandardInfo, &about, sizeof about))
    return FileInfo::Type::kFile;
  return about.Directory ? FileInfo::Type::kFolder : FileInfo::Type::kFile;
}

// The kind of each file number that Open gave for reading, asked once there:
// a handle's kind never changes, and each question is a system call (under
// Wine three), which a data file opened on every shot would otherwise ask
// again in KindOpen and before each Read. Dropped by Close, before the
// number can be given again.
class OpenKinds {
 public:
  void Keep(int fd, FileInfo::Type kind) {
    std::lock_guard lock(mutex_);
    kinds_[fd] = kind;
  }
  void Drop(int fd) {
    std::lock_guard lock(mutex_);
    kinds_.erase(fd);
  }
  std::optional<FileInfo::Type> Find(int fd) {
    std::lock_guard lock(mutex_);
    const auto kept = kinds_.find(fd);
    if (kept == kinds_.end()) return std::nullopt;
    return kept->second;
  }
  // Whether a file number is a pipe, asked of the system when its kind was not kept.
  bool IsPipe(int fd, HANDLE h) {
    const auto kept = Find(fd);
    return kept ? *kept == FileInfo::Type::kFifo : ::GetFileType(h) == FILE_TYPE_PIPE;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<int, FileInfo::Type> kinds_;
};

OpenKinds gOpenKinds;

Result<FileInfo> StatHandle(HANDLE h) {
  FileInfo info;
  auto type = TypeOfHandle(h);
  if (!type) return type.error();
  info.type = *type;
  if (*type != FileInfo::Type::kFile) return info;
  BY_HANDLE_FILE_INFORMATION about{};
  if (!::GetFileInformationByHandle(h, &about)) {
    // A stream handed over by the starter may not tell: Wine's for a
    // redirected file knows no volume, and gives its index alone (with the
    // volume's number 0), which tells standard input and output apart as
    // their files are. Where even that is not told, an identity of no file
    // but this handle's, never another's.
    info.type = FileInfo::Type::kFile;
    info.mode = 0666;
    FILE_ID_INFO id{};
    if (::GetFileInformationByHandleEx(h, FileIdInfo, &id, sizeof id)) {
      std::uint64_t low = 0, high = 0;
      std::memcpy(&low, id.FileId.Identifier, sizeof low);
      std::memcpy(&high, id.FileId.Identifier + sizeof low, sizeof high);
      info.device = id.VolumeSerialNumber;
      info.inode = low ^ high;
    } else {
      info.device = ~std::uint64_t{0};
      info.inode = reinterpret_cast<std::uintptr_t>(h);
    }
    return info;
  }
  // A file's identity: the volume's serial number and the file's index on it.
  info.device = about.dwVolumeSerialNumber;
  info.inode = (std::uint64_t{about.nFileIndexHigh} << 32) | about.nFileIndexLow;
  const bool folder = about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
  info.type = folder ? FileInfo::Type::kFolder : FileInfo::Type::kFile;
  info.mode = about.dwFileAttributes & FILE_ATTRIBUTE_READONLY ? 0444 : 0666;
  return info;
}

Result<FileInfo> StatPath(const std::string& path, DWORD flags) {
  const HANDLE h = OpenToAsk(path, flags);
  if (h == INVALID_HANDLE_VALUE) return Failed();
  auto info = StatHandle(h);
  ::CloseHandle(h);
  return info;
}

// Turns a handle into a C library file number, binary.
Result<int> NumberOf(HANDLE h, int flags) {
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), flags | _O_BINARY);
  if (fd >= 0) return fd;
  const int errnum = errno;
  ::CloseHandle(h);
  return Error::FromErrno(errnum);
}

// A name in a folder held open, with Windows' own separator after the
// folder's full name: a long name, and one given as "\\?\...", is whole.
Result<std::wstring> InFolder(int folder, const std::string& name) {
  const std::wstring held = HeldFolderName(folder);
  if (held.empty()) return Error::FromErrno(EBADF);
  return held + L"\\" + Wide(name);
}

// The full name of a folder, as "\\?\C:\..." or "\\?\UNC\server\...",
// without a separator at its end.
Result<std::wstring> VerbatimName(const std::string& path) {
  const std::wstring given = Wide(path);
  const DWORD n = ::GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  if (n == 0) return Failed();
  std::wstring full(n, L'\0');
  const DWORD got = ::GetFullPathNameW(given.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return Failed();
  full.resize(got);
  while (full.size() > 1 && full.back() == L'\\') full.pop_back();
  if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) return full;
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// Longest single call: ReadFile and WriteFile count in 32 bits.
constexpr std::size_t kMostAtOnce = 1u << 30;

// A finished temporary file, about to take its name, no longer hidden.
Status Shown(const std::wstring& name) {
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_HIDDEN)) return {};
  const DWORD rest = attributes & ~DWORD{FILE_ATTRIBUTE_HIDDEN};
  return Done(::SetFileAttributesW(name.c_str(), rest != 0 ? rest : FILE_ATTRIBUTE_NORMAL));
}

// Whether a process of this machine runs: one that cannot be asked
// (another user's) is taken as running.
bool ProcessRuns(unsigned process) {
  const HANDLE h = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
  if (!h) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  const bool runs = ::WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
  ::CloseHandle(h);
  return runs;
}

// A file to read, as a file number whose kind is kept. Opened first as
// anything but a folder, so that a file takes no question beyond
// GetFileType; a folder is refused so (ERROR_ACCESS_DENIED, as a file the
// caller may not read), and the open with backup semantics, which a folder
// takes, tells the two apart and gives the same answer as ever for the rest.
Result<int> OpenToRead(const std::wstring& name) {
  HANDLE h =
      ::CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  bool maybeFolder = false;
  if (h == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
    h = ::CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    maybeFolder = true;
  }
  if (h == INVALID_HANDLE_VALUE) return Failed();
  auto kind = maybeFolder ? KindOfHandle(h) : TypeOfHandle(h);
  VELTRIBO_TRY_KEEP(fd, NumberOf(h, _O_RDONLY));
  // A kind the system would not tell is asked again when wanted.
  if (kind) gOpenKinds.Keep(fd, *kind);
  return fd;
}

class WindowsMachine final : public Machine {
 public:
  Result<int> Open(const std::string& path, OpenFor how) override {
    const std::wstring name = Wide(path);
    HANDLE h = INVALID_HANDLE_VALUE;
    int flags = 0;
    switch (how) {
      case OpenFor::kRead:
        return OpenToRead(name);
      case OpenFor::kWriteStream:
        h = ::CreateFileW(name.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0,
                          nullptr);
        flags = _O_WRONLY;
        break;
      case OpenFor::kCreateNew:
        // Only temporary files are made so: hidden from Explorer while they
        // are written (Shown below gives the finished file back its looks).
        h = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                          CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        flags = _O_RDWR;
        break;
    }
    if (h == INVALID_HANDLE_VALUE) return Failed();
    return NumberOf(h, flags);
  }

  Result<std::size_t> Read(int fd, void* buffer, std::size_t size) override {
    if (gOpenKinds.IsPipe(fd, HandleOf(fd)) && !PipeReady(HandleOf(fd)))
      return Error::FromErrno(EINTR);
    DWORD got = 0;
    if (::ReadFile(HandleOf(fd), buffer, static_cast<DWORD>(std::min(size, kMostAtOnce)), &got,
                   nullptr))
      return std::size_t{got};
    const DWORD code = ::GetLastError();
    // A pipe whose writer has gone has come to its end.
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return std::size_t{0};
    return Failed(code);
  }

  Result<std::size_t> Write(int fd, const void* bytes, std::size_t size) override {
    DWORD put = 0;
    if (::WriteFile(HandleOf(fd), bytes, static_cast<DWORD>(std::min(size, kMostAtOnce)), &put,
                    nullptr))
      return std::size_t{put};
    return Failed();
  }

  Result<std::size_t> WriteAt(int fd, const void* bytes, std::size_t size,
                              std::uint64_t offset) override {
    const HANDLE h = HandleOf(fd);
    // A write at an offset moves the file's position; the next Write goes where it was.
    LARGE_INTEGER zero{}, at{};
    if (!::SetFilePointerEx(h, zero, &at, FILE_CURRENT)) return Failed();
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD put = 0;
    const bool wrote =
        ::WriteFile(h, bytes, static_cast<DWORD>(std::min(size, kMostAtOnce)), &put, &where);
    const DWORD code = ::GetLastError();
    if (!::SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && wrote) return Failed();
    if (!wrote) return Failed(code);
    return std::size_t{put};
  }

  Status Sync(int fd) override { return Done(::FlushFileBuffers(HandleOf(fd))); }

  Status Close(int fd) override {
    gOpenKinds.Drop(fd);
    DropFolderName(fd);
    return ::_close(fd) == 0 ? Status() : Status(Error::FromErrno(errno));
  }

  Result<std::uint64_t> WritablePosition(int fd) override {
    const HANDLE h = HandleOf(fd);
    if (::GetFileType(h) != FILE_TYPE_DISK) return Error::FromErrno(ESPIPE);
    LARGE_INTEGER zero{}, here{};
    if (!::SetFilePointerEx(h, zero, &here, FILE_CURRENT)) return Failed();
    return static_cast<std::uint64_t>(here.QuadPart);
  }

  Status WaitToRead(int fd, int ms) override {
    const HANDLE h = HandleOf(fd);
    if (!gOpenKinds.IsPipe(fd, h)) return {};
    for (int waited = 0;; waited += 10) {
      DWORD ready = 0;
      // Something to read, or a writer gone: either way Read has its answer.
      if (!::PeekNamedPipe(h, nullptr, 0, nullptr, &ready, nullptr) || ready > 0) return {};
      if (gInterrupted.load()) return Error::FromErrno(EINTR);
      if (waited >= ms) return Error::FromErrno(ETIMEDOUT);
      ::Sleep(10);
    }
  }

  Result<FileInfo> Stat(const std::string& path) override { return StatPath(path, 0); }

  // Symbolic links are rare on Windows (they take a privilege to make): a
  // name is taken as what it is, never as a link.
  Result<FileInfo> StatName(const std::string& path) override {
    return StatPath(path, FILE_FLAG_OPEN_REPARSE_POINT);
  }

  Result<FileInfo> StatOpen(int fd) override {
    const HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) return Error::FromErrno(EBADF);
    return StatHandle(h);
  }
  Result<FileInfo::Type> KindOpen(int fd) override {
    const HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) return Error::FromErrno(EBADF);
    if (const auto kept = gOpenKinds.Find(fd)) return *kept;
    return KindOfHandle(h);
  }

  Result<std::string> RealPath(const std::string& path) override {
    const HANDLE h = OpenToAsk(path);
    if (h == INVALID_HANDLE_VALUE) return Failed();
    std::wstring name(MAX_PATH, L'\0');
    DWORD n = ::GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()),
                                          FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n >= name.size()) {
      name.resize(n);
      n = ::GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    const DWORD code = n == 0 || n >= name.size() ? ::GetLastError() : ERROR_SUCCESS;
    ::CloseHandle(h);
    if (code == ERROR_MORE_DATA) {
      // Wine answers no name past MAX_PATH: the full name as given, links
      // being rare here (see StatName).
      VELTRIBO_TRY_KEEP(full, VerbatimName(path));
      name = std::move(full);
      n = static_cast<DWORD>(name.size());
    } else if (code != ERROR_SUCCESS) {
      return Failed(code);
    }
    name.resize(n);
    // Without the "\\?\" that the call puts before a drive, and "\\?\UNC\" before a share.
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0)
      name = L"\\\\" + name.substr(8);
    else if (name.rfind(L"\\\\?\\", 0) == 0)
      name = name.substr(4);
    return Narrow(name.data(), name.size());
  }

  Result<std::string> ReadLink(const std::string&) override { return Error::FromErrno(EINVAL); }

  Result<std::string> CurrentFolder() override {
    const DWORD n = ::GetCurrentDirectoryW(0, nullptr);
    if (n == 0) return Failed();
    std::wstring name(n, L'\0');
    const DWORD got = ::GetCurrentDirectoryW(n, name.data());
    if (got == 0 || got >= n) return Failed();
    return Narrow(name.data(), got);
  }

  // Whether a folder takes new names shows only when one is made.
  Status CanWriteIn(const std::string&) override { return {}; }

  // A read-only file cannot be replaced (MoveFileExW would refuse at the end).
  Status CanReplace(const std::string& path, const FileInfo& file, const FileInfo&) override {
    if ((file.mode & 0200) == 0) return Failed(ERROR_ACCESS_DENIED);
    // A file another program holds open without letting it be deleted (a
    // player playing the old WAV, an editor) cannot be replaced: found now
    // rather than after the whole run, by asking for what the replace needs.
    const HANDLE h = ::CreateFileW(Wide(path).c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD code = ::GetLastError();
      if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) return Failed(code);
      return {};
    }
    ::CloseHandle(h);
    return {};
  }

  // Names are counted in UTF-16 code units.
  bool NameFits(const std::string& name) override { return Wide(name).size() <= 255; }

  // A file has no owner or permission bits to pass on here.
  Status KeepOwner(int, const FileInfo&) override { return {}; }

  // Held without FILE_SHARE_DELETE, a folder cannot be renamed, moved or
  // removed by anyone until it is closed; where another program holds it in
  // a way that forbids that, it is held as any other handle is.
  Result<int> OpenFolder(const std::string& path) override {
    const std::wstring name = Wide(path);
    HANDLE h = INVALID_HANDLE_VALUE;
    for (const DWORD share : {DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}, kShareAll}) {
      h = ::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, share, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
      if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_SHARING_VIOLATION) break;
    }
    if (h == INVALID_HANDLE_VALUE) return Failed();
    VELTRIBO_TRY_KEEP(fd, NumberOf(h, _O_RDONLY));
    auto full = VerbatimName(path);
    if (!full) {
      ::_close(fd);
      return full.error();
    }
    HoldFolderName(fd, std::move(*full));
    return fd;
  }

  Result<int> CreateIn(int folder, const std::string& name) override {
    VELTRIBO_TRY_KEEP(path, InFolder(folder, name));
    // Only temporary files are made so: hidden from Explorer while they are
    // written (Shown gives the finished file back its looks).
    const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Failed();
    return NumberOf(h, _O_RDWR);
  }

  Status ReplaceIn(int folder, const std::string& from, const std::string& to) override {
    VELTRIBO_TRY_KEEP(source, InFolder(folder, from));
    VELTRIBO_TRY_KEEP(target, InFolder(folder, to));
    VELTRIBO_TRY(Shown(source));
    return Done(::MoveFileExW(source.c_str(), target.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  }

  Status LinkIn(int folder, const std::string& existing, const std::string& name) override {
    VELTRIBO_TRY_KEEP(source, InFolder(folder, existing));
    VELTRIBO_TRY_KEEP(link, InFolder(folder, name));
    VELTRIBO_TRY(Shown(source));
    return Done(::CreateHardLinkW(link.c_str(), source.c_str(), nullptr));
  }

  Status RemoveIn(int folder, const std::string& name) override {
    VELTRIBO_TRY_KEEP(path, InFolder(folder, name));
    return Done(::DeleteFileW(path.c_str()));
  }

  // The folder's permissions are its parent's: Windows has no mode bits.
  Status MakeFolder(const std::string& path, unsigned) override {
    return Done(::CreateDirectoryW(Wide(path).c_str(), nullptr));
  }

  // Windows has no file without a name: temporary files are named, and
  // cleared after a hard kill by RemoveLeftIn.
  Result<int> CreateUnnamedIn(int) override { return Error::FromErrno(EOPNOTSUPP); }
  Status NameIn(int, int, const std::string&) override { return Error::FromErrno(EOPNOTSUPP); }

  Result<std::vector<std::string>> ListIn(int folder) override {
    VELTRIBO_TRY_KEEP(pattern, InFolder(folder, "*"));
    WIN32_FIND_DATAW found{};
    const HANDLE h = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                        FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) return Failed();
    std::vector<std::string> names;
    do {
      const std::string name = Narrow(found.cFileName, std::wcslen(found.cFileName));
      if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileW(h, &found));
    const DWORD code = ::GetLastError();
    ::FindClose(h);
    if (code != ERROR_NO_MORE_FILES) return Failed(code);
    return names;
  }

  Status RemoveLeftIn(int folder, const std::string& name, unsigned process) override {
    if (ProcessRuns(process)) return Error::FromErrno(EBUSY);
    VELTRIBO_TRY_KEEP(path, InFolder(folder, name));
    // Shared with no one: refused while any program, on this machine or
    // another on a shared disk, holds the file open, as its writer does.
    const HANDLE h =
        ::CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD code = ::GetLastError();
      if (code == ERROR_SHARING_VIOLATION) return Error::FromErrno(EBUSY);
      return Failed(code);
    }
    return Done(::CloseHandle(h));
  }

  Result<std::vector<std::string>> ListFolder(const std::string& path) override {
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((Wide(path) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return Failed();
    std::vector<std::string> names;
    do {
      const std::string name = Narrow(found.cFileName, std::wcslen(found.cFileName));
      if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileW(search, &found));
    const DWORD why = ::GetLastError();
    ::FindClose(search);
    if (why != ERROR_NO_MORE_FILES) return Failed(why);
    return names;
  }
};

}  // namespace

void PrepareToInterruptWaits() {}
void InterruptWaits() { gInterrupted.store(true); }
bool WaitsInterrupted() { return gInterrupted.load(); }

Machine& SystemMachine() {
  static WindowsMachine machine;
  return machine;
}

}  // namespace veltribo
