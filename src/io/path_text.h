#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace veltribo {

#ifdef _WIN32
// io/windows_text.h's, without all of windows.h: neither throws, whatever the
// text (a byte outside UTF-8 or a lone surrogate becomes U+FFFD).
std::wstring Wide(const std::string& utf8);
std::string Narrow(const wchar_t* wide, std::size_t size);
#endif

// Names are UTF-8 inside the program. The standard library takes a narrow
// string on Windows in the system's code page instead, and its own
// conversions throw on text outside UTF-8, so every name crosses into and
// out of std::filesystem through these two, which never throw.
inline std::filesystem::path PathOf(const std::string& utf8) {
#ifdef _WIN32
  return std::filesystem::path(Wide(utf8));
#else
  return std::filesystem::path(utf8);
#endif
}

inline std::string TextOf(const std::filesystem::path& path) {
#ifdef _WIN32
  return Narrow(path.c_str(), path.native().size());
#else
  return path.string();
#endif
}

}  // namespace veltribo
