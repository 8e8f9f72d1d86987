// The machine on Windows. Names are UTF-8 inside the program and widened at
// each call; every file is binary; the system's reasons are its own words.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cwchar>
#include <string>

#include "io/machine.h"
#include "io/windows_text.h"

namespace veltribo {
namespace {

Fault Failed(DWORD code = ::GetLastError()) { return Fault{ErrnoOf(code), code}; }

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A handle to ask about a name: no access to the data, a folder too.
HANDLE OpenToAsk(const std::string& path, DWORD flags = 0) {
  return ::CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

Fault StatHandle(HANDLE h, FileInfo* info) {
  *info = FileInfo{};
  switch (::GetFileType(h)) {
    case FILE_TYPE_CHAR:
      info->type = FileInfo::Type::kDevice;
      return {};
    case FILE_TYPE_PIPE:
      info->type = FileInfo::Type::kFifo;
      return {};
    case FILE_TYPE_DISK:
      break;
    default:
      if (::GetLastError() != NO_ERROR) return Failed();
      info->type = FileInfo::Type::kOther;
      return {};
  }
  BY_HANDLE_FILE_INFORMATION about{};
  if (!::GetFileInformationByHandle(h, &about)) {
    // A stream handed over by the starter may not tell (Wine's for a
    // redirected file does not): a file, of no known identity.
    info->type = FileInfo::Type::kFile;
    info->mode = 0666;
    return {};
  }
  // A file's identity: the volume's serial number and the file's index on it.
  info->device = about.dwVolumeSerialNumber;
  info->inode = (std::uint64_t{about.nFileIndexHigh} << 32) | about.nFileIndexLow;
  const bool folder = about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
  info->type = folder ? FileInfo::Type::kFolder : FileInfo::Type::kFile;
  info->mode = about.dwFileAttributes & FILE_ATTRIBUTE_READONLY ? 0444 : 0666;
  return {};
}

Fault StatPath(const std::string& path, FileInfo* info, DWORD flags) {
  const HANDLE h = OpenToAsk(path, flags);
  if (h == INVALID_HANDLE_VALUE) return Failed();
  const Fault f = StatHandle(h, info);
  ::CloseHandle(h);
  return f;
}

// Turns a handle into a C library file number, binary.
int NumberOf(HANDLE h, int flags, Fault* fault) {
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), flags | _O_BINARY);
  if (fd < 0) {
    *fault = Fault{errno, 0};
    ::CloseHandle(h);
  }
  return fd;
}

// Longest single call: ReadFile and WriteFile count in 32 bits.
constexpr std::size_t kMostAtOnce = 1u << 30;

class WindowsMachine final : public Machine {
 public:
  int Open(const std::string& path, OpenFor how, Fault* fault) override {
    const std::wstring name = Wide(path);
    HANDLE h = INVALID_HANDLE_VALUE;
    int flags = 0;
    switch (how) {
      case OpenFor::kRead:
        // A folder opens too, to be told apart from a file the caller may not read.
        h = ::CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        flags = _O_RDONLY;
        break;
      case OpenFor::kWriteStream:
        h = ::CreateFileW(name.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0,
                          nullptr);
        flags = _O_WRONLY;
        break;
      case OpenFor::kCreateNew:
        h = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        flags = _O_RDWR;
        break;
    }
    if (h == INVALID_HANDLE_VALUE) {
      *fault = Failed();
      return -1;
    }
    return NumberOf(h, flags, fault);
  }

  long Read(int fd, void* buffer, std::size_t size, Fault* fault) override {
    DWORD got = 0;
    if (::ReadFile(HandleOf(fd), buffer, static_cast<DWORD>(std::min(size, kMostAtOnce)), &got,
                   nullptr))
      return static_cast<long>(got);
    const DWORD code = ::GetLastError();
    // A pipe whose writer has gone has come to its end.
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return 0;
    *fault = Failed(code);
    return -1;
  }

  long Write(int fd, const void* bytes, std::size_t size, Fault* fault) override {
    DWORD put = 0;
    if (::WriteFile(HandleOf(fd), bytes, static_cast<DWORD>(std::min(size, kMostAtOnce)), &put,
                    nullptr))
      return static_cast<long>(put);
    *fault = Failed();
    return -1;
  }

  long WriteAt(int fd, const void* bytes, std::size_t size, std::uint64_t offset,
               Fault* fault) override {
    const HANDLE h = HandleOf(fd);
    // A write at an offset moves the file's position; the next Write goes where it was.
    LARGE_INTEGER zero{}, at{};
    if (!::SetFilePointerEx(h, zero, &at, FILE_CURRENT)) return *fault = Failed(), -1;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD put = 0;
    const bool wrote =
        ::WriteFile(h, bytes, static_cast<DWORD>(std::min(size, kMostAtOnce)), &put, &where);
    const DWORD code = ::GetLastError();
    if (!::SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && wrote) return *fault = Failed(), -1;
    if (!wrote) return *fault = Failed(code), -1;
    return static_cast<long>(put);
  }

  Fault Sync(int fd) override { return ::FlushFileBuffers(HandleOf(fd)) ? Fault{} : Failed(); }

  Fault Close(int fd) override { return ::_close(fd) == 0 ? Fault{} : Fault{errno, 0}; }

  Fault WritablePosition(int fd, std::uint64_t* at) override {
    const HANDLE h = HandleOf(fd);
    if (::GetFileType(h) != FILE_TYPE_DISK) return Fault{ESPIPE, 0};
    LARGE_INTEGER zero{}, here{};
    if (!::SetFilePointerEx(h, zero, &here, FILE_CURRENT)) return Failed();
    *at = static_cast<std::uint64_t>(here.QuadPart);
    return {};
  }

  Fault WaitToRead(int fd, int ms) override {
    const HANDLE h = HandleOf(fd);
    if (::GetFileType(h) != FILE_TYPE_PIPE) return {};
    for (int waited = 0;; waited += 10) {
      DWORD ready = 0;
      // Something to read, or a writer gone: either way Read has its answer.
      if (!::PeekNamedPipe(h, nullptr, 0, nullptr, &ready, nullptr) || ready > 0) return {};
      if (waited >= ms) return Fault{ETIMEDOUT, 0};
      ::Sleep(10);
    }
  }

  Fault Stat(const std::string& path, FileInfo* info) override { return StatPath(path, info, 0); }

  // Symbolic links are rare on Windows (they take a privilege to make): a
  // name is taken as what it is, never as a link.
  Fault StatName(const std::string& path, FileInfo* info) override {
    return StatPath(path, info, FILE_FLAG_OPEN_REPARSE_POINT);
  }

  Fault StatOpen(int fd, FileInfo* info) override {
    const HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) return Fault{EBADF, 0};
    return StatHandle(h, info);
  }

  Fault RealPath(const std::string& path, std::string* real) override {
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
    const Fault f = n == 0 || n >= name.size() ? Failed() : Fault{};
    ::CloseHandle(h);
    if (f) return f;
    name.resize(n);
    // Without the "\\?\" that the call puts before a drive, and "\\?\UNC\" before a share.
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0)
      name = L"\\\\" + name.substr(8);
    else if (name.rfind(L"\\\\?\\", 0) == 0)
      name = name.substr(4);
    *real = Narrow(name.data(), name.size());
    return {};
  }

  Fault ReadLink(const std::string&, std::string*) override { return Fault{EINVAL, 0}; }

  // Whether a folder takes new names shows only when one is made.
  Fault CanWriteIn(const std::string&) override { return {}; }

  // A read-only file cannot be replaced (MoveFileExW would refuse at the end).
  Fault CanReplace(const std::string&, const FileInfo& file, const FileInfo&) override {
    if ((file.mode & 0200) == 0) return Failed(ERROR_ACCESS_DENIED);
    return {};
  }

  // Names are counted in UTF-16 code units.
  bool NameFits(const std::string& name) override { return Wide(name).size() <= 255; }

  // A file has no owner or permission bits to pass on here.
  Fault KeepOwner(int, const FileInfo&) override { return {}; }

  Fault Replace(const std::string& from, const std::string& to) override {
    return ::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? Fault{}
               : Failed();
  }

  Fault Link(const std::string& existing, const std::string& name) override {
    return ::CreateHardLinkW(Wide(name).c_str(), Wide(existing).c_str(), nullptr) ? Fault{}
                                                                                  : Failed();
  }

  Fault Remove(const std::string& path) override {
    return ::DeleteFileW(Wide(path).c_str()) ? Fault{} : Failed();
  }

  std::string Reason(const Fault& fault) override {
    if (fault.native == 0) return std::strerror(fault.errnum);
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, fault.native, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = n > 0 ? Narrow(text, n) : std::string();
    if (text) ::LocalFree(text);
    // One line, as the POSIX reasons are: without the closing full stop and line end.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == ' ' || reason.back() == '.'))
      reason.pop_back();
    return reason.empty() ? std::strerror(fault.errnum) : reason;
  }
};

}  // namespace

Machine& SystemMachine() {
  static WindowsMachine machine;
  return machine;
}

}  // namespace veltribo
