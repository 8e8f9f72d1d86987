#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/result.h"

namespace veltribo {

// A text input read as a stream: a regular file, a pipe, a character device
// where allowed, or "-" for standard input. Anything else (a folder) is
// refused on Open, and a named pipe that nothing opens for writing is refused
// after a few seconds rather than waited on for ever (or at once on a signal).
class InputStream {
 public:
  enum class Kinds { kFilesPipesAndDevices, kFilesAndPipes };
  static Result<InputStream> Open(const std::string& path,
                                  Kinds allow = Kinds::kFilesPipesAndDevices);
  InputStream(InputStream&& other) noexcept;
  InputStream& operator=(InputStream&&) = delete;
  InputStream(const InputStream&) = delete;
  ~InputStream();

  // Up to bytes.size() bytes; 0 at the end. "PATH: reason" on failure.
  Result<std::size_t> Read(std::span<std::uint8_t> bytes);
  // Everything to the end; "PATH: longer than N bytes" past maxBytes.
  Result<std::vector<std::uint8_t>> ReadAll(std::size_t maxBytes);

 private:
  InputStream(std::string path, int fd, bool owns) : path_(std::move(path)), fd_(fd), owns_(owns) {}
  std::string path_;
  int fd_;
  bool owns_;
};

}  // namespace veltribo
