// The process on Windows: its standard streams in binary, its arguments in
// UTF-8 from the command line itself, its number and where it was started from.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "io/machine.h"
#include "io/standard_streams.h"
#include "io/windows_text.h"

namespace veltribo {
namespace {

int Binary(int fd) {
  ::_setmode(fd, _O_BINARY);
  return fd;
}

}  // namespace

int StandardInput() {
  static const int fd = Binary(0);
  return fd;
}

int StandardOutput() {
  static const int fd = Binary(1);
  return fd;
}

bool HoldStandardStreams() {
  // A program started without a console, or with a stream closed, has no
  // handle there: the stream is put on NUL, as a closed one on /dev/null.
  FILE* const streams[] = {stdin, stdout, stderr};
  for (int fd = 0; fd <= 2; ++fd) {
    if (::_get_osfhandle(fd) >= 0) continue;
    if (!std::freopen("NUL", fd == 0 ? "rb" : "wb", streams[fd])) return false;
  }
  return true;
}

void RemoveInHandler(int folder, const char* name) {
  // Windows calls the handler on a thread of its own: it may lock and allocate.
  const std::wstring held = HeldFolderName(folder);
  if (!held.empty()) ::DeleteFileW((held + L"\\" + Wide(name)).c_str());
}

unsigned ProcessNumber() { return static_cast<unsigned>(::GetCurrentProcessId()); }

std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; wide && i < count; ++i) args.push_back(Narrow(wide[i], std::wcslen(wide[i])));
  if (wide) ::LocalFree(wide);
  return args;
}

std::string ProgramPath() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    if (n < name.size()) return Narrow(name.data(), n);
    name.resize(name.size() * 2);
  }
}

}  // namespace veltribo
