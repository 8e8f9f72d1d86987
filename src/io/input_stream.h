#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/result.h"

namespace veltribo {

// A text input read as a stream: a regular file, a pipe, or "-" for standard
// input. Anything else (a folder, a device) is refused on Open, and a named
// pipe that nothing opens for writing is refused after a few seconds rather
// than waited on for ever.
class InputStream {
 public:
  static Result<InputStream> Open(const std::string& path);
  InputStream(InputStream&& other) noexcept;
  InputStream& operator=(InputStream&&) = delete;
  InputStream(const InputStream&) = delete;
  ~InputStream();

  // Up to bytes.size() bytes; 0 at the end. "PATH: reason" on failure.
  Result<std::size_t> Read(std::span<std::uint8_t> bytes);

 private:
  InputStream(std::string path, int fd, bool owns) : path_(std::move(path)), fd_(fd), owns_(owns) {}
  std::string path_;
  int fd_;
  bool owns_;
};

}  // namespace veltribo
