// Windows' text and codes as the rest of the program takes them: names are
// UTF-8 inside and wide at the system's calls; a system code becomes the C
// library's number by which callers tell cases apart.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace veltribo {

std::wstring Wide(const std::string& utf8);
std::string Narrow(const wchar_t* wide, std::size_t size);
int ErrnoOf(DWORD code);

// A name as Windows compares names: in capitals, without the dots and blanks
// it drops from the end ("take.keys." and "TAKE.KEYS" are one file).
std::string FoldedName(const std::string& utf8);

// The longest name Windows takes, in UTF-16 code units.
constexpr DWORD kLongestName = 32768;
// The name a folder held open (a file number) has now, "\\?\C:\..." or
// "\\?\UNC\...", into `buffer` without taking memory (a signal handler
// asks too): its length, or 0 when it cannot be told.
DWORD FolderName(int folder, wchar_t* buffer, DWORD size);

}  // namespace veltribo
