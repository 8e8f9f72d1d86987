#include "frontends/run/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace veltribo {

std::optional<std::string> ReadTextFile(const std::string& path, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  char buffer[16384];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  // A folder opens but cannot be read: that is an error, never an empty file.
  const int readError = std::ferror(f) ? errno : 0;
  std::fclose(f);
  if (readError) {
    *error = path + ": " + std::strerror(readError);
    return std::nullopt;
  }
  return text;
}

}  // namespace veltribo
