#pragma once

#include <filesystem>
#include <string>

namespace veltribo {

// Names are UTF-8 inside the program. The standard library takes a narrow
// string on Windows in the system's code page instead, so every name crosses
// into and out of std::filesystem through these two.
inline std::filesystem::path PathOf(const std::string& utf8) {
#ifdef _WIN32
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
  return std::filesystem::path(utf8);
#endif
}

inline std::string TextOf(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
#else
  return path.string();
#endif
}

}  // namespace veltribo
