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

// The folders held open (Machine::OpenFolder), by file number: each one's
// full name, "\\?\" before it so that any length is taken. A folder held
// cannot be moved, so the name stays its own until the number is closed.
void HoldFolderName(int folder, std::wstring name);
void DropFolderName(int folder);
// Empty when the number is no folder held.
std::wstring HeldFolderName(int folder);

}  // namespace veltribo
