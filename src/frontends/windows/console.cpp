#include "frontends/windows/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace veltribo {
namespace {

UINT gConsoleCodePage = 0;

void RestoreCodePage() { ::SetConsoleOutputCP(gConsoleCodePage); }

bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// Puts a C stream on the console when the starter gave it no handle.
void OntoConsole(DWORD which, int fd, FILE* stream) {
  if (Valid(::GetStdHandle(which)) && ::_get_osfhandle(fd) >= 0) return;
  const bool input = which == STD_INPUT_HANDLE;
  if (!std::freopen(input ? "CONIN$" : "CONOUT$", input ? "rb" : "wb", stream)) return;
  ::SetStdHandle(which, reinterpret_cast<HANDLE>(::_get_osfhandle(_fileno(stream))));
}

}  // namespace

void AttachParentConsole() {
  if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
    OntoConsole(STD_INPUT_HANDLE, 0, stdin);
    OntoConsole(STD_OUTPUT_HANDLE, 1, stdout);
    OntoConsole(STD_ERROR_HANDLE, 2, stderr);
    // What the program prints is UTF-8; the console gets its own code page back at the end.
    gConsoleCodePage = ::GetConsoleOutputCP();
    if (gConsoleCodePage != 0 && ::SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreCodePage);
  }
  // Lines end in "\n" alone, as on every other system, so that what is
  // written to a file or pipe is the same bytes everywhere.
  for (FILE* stream : {stdin, stdout, stderr})
    if (::_get_osfhandle(_fileno(stream)) >= 0) ::_setmode(_fileno(stream), _O_BINARY);
}

}  // namespace veltribo
