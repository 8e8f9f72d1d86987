#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace veltribo {

// A data file opened for reading, read front to back.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `size` bytes; returns how many were read (0 at the end).
  virtual std::size_t Read(std::uint8_t* buffer, std::size_t size) = 0;
};

enum class OpenStatus { kOk, kFileNotFound, kPathNotFound };

struct OpenResult {
  OpenStatus status = OpenStatus::kFileNotFound;
  std::unique_ptr<InputFile> file;
  std::string reason;  // why it failed, for people, when the host can tell
};

// What a person is told, beside the game's own report, when a file will not open.
inline std::string OpenFailureDetail(std::string_view name, const OpenResult& opened) {
  if (!opened.reason.empty()) return std::string(name) + ": " + opened.reason;
  return std::string(name) + (opened.status == OpenStatus::kPathNotFound
                                  ? ": its folder does not exist"
                                  : ": cannot be opened");
}

// Everything the game needs from the machine it runs on. The frontends
// provide it; tests provide fakes.
class Host {
 public:
  virtual ~Host() = default;

  // The time of day, hours * 3600 + minutes * 60 + seconds + hundredths / 100.
  virtual double SecondsSinceMidnight() = 0;

  // Opens a data file by its plain name (relative to the data folder).
  virtual OpenResult OpenFile(std::string_view name) = 0;

  // The FM chip's I/O ports.
  virtual void PortOut(std::uint16_t port, std::uint8_t value) = 0;
  virtual std::uint8_t PortIn(std::uint16_t port) = 0;
};

}  // namespace veltribo
