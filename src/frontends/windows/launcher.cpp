// veltribo-cli.exe: veltribo.exe for a command prompt. A program of the GUI
// subsystem, started from an interactive prompt, is not waited for: the
// prompt comes back at once, %ERRORLEVEL% is not the program's and what it
// prints comes after the next prompt. This small program of the console
// subsystem runs veltribo.exe from its own folder with the same arguments
// and the same standard streams, waits for it and ends with its exit status.
#include <windows.h>

#include <cwchar>
#include <initializer_list>

namespace {

// The command line after the program's own name, as CommandLineToArgvW
// splits it: the name ends at its closing quote, or at the first blank.
const wchar_t* Arguments(const wchar_t* line) {
  if (*line == L'"') {
    ++line;
    while (*line && *line != L'"') ++line;
    if (*line) ++line;
  } else {
    while (*line && *line != L' ' && *line != L'\t') ++line;
  }
  return line;
}

void Say(const wchar_t* what, DWORD code) {
  wchar_t reason[512] = L"";
  ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                   reason, 512, nullptr);
  for (std::size_t n = std::wcslen(reason);
       n > 0 && (reason[n - 1] == L'\r' || reason[n - 1] == L'\n' || reason[n - 1] == L'.'); --n)
    reason[n - 1] = L'\0';
  wchar_t text[1024];
  const int n = ::_snwprintf(text, 1024, L"veltribo-cli: %ls: %ls\n", what, reason);
  char utf8[4096];
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, n < 0 ? 1023 : n, utf8, sizeof utf8,
                                          nullptr, nullptr);
  DWORD written;
  ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), utf8, bytes > 0 ? bytes : 0, &written, nullptr);
}

// Ctrl+C, Ctrl+Break and closing the console reach veltribo.exe as well,
// which ends its run and exits with the status that says so; this one waits
// for that.
BOOL WINAPI Wait(DWORD) { return TRUE; }

}  // namespace

int main() {
  // veltribo.exe, beside this program.
  static wchar_t program[32768];
  DWORD length = ::GetModuleFileNameW(nullptr, program, 32768);
  if (length == 0 || length >= 32768) {
    Say(L"cannot tell its own folder", ::GetLastError());
    return 1;
  }
  while (length > 0 && program[length - 1] != L'\\' && program[length - 1] != L'/') --length;
  const wchar_t kName[] = L"veltribo.exe";
  if (length + sizeof kName / sizeof kName[0] > 32768) return 1;
  std::wmemcpy(program + length, kName, sizeof kName / sizeof kName[0]);

  // Its command line: the program's name quoted, then the arguments as given.
  const wchar_t* args = Arguments(::GetCommandLineW());
  const std::size_t size = std::wcslen(program) + std::wcslen(args) + 3;
  wchar_t* line = static_cast<wchar_t*>(::HeapAlloc(::GetProcessHeap(), 0, size * sizeof(wchar_t)));
  if (!line) return 1;
  ::_snwprintf(line, size, L"\"%ls\"%ls", program, args);

  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  start.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  for (HANDLE h : {start.hStdInput, start.hStdOutput, start.hStdError})
    if (h && h != INVALID_HANDLE_VALUE)
      ::SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  ::SetConsoleCtrlHandler(Wait, TRUE);
  PROCESS_INFORMATION child{};
  if (!::CreateProcessW(program, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                        &child)) {
    Say(L"cannot start veltribo.exe", ::GetLastError());
    return 1;
  }
  ::CloseHandle(child.hThread);
  ::WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 1;
  ::GetExitCodeProcess(child.hProcess, &status);
  return static_cast<int>(status);
}
