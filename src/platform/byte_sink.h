#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace veltribo {

// Where a writer's bytes go: an output file, a pipe, memory in a test. The
// writers of formats (WAV, logs) know nothing of files; the sink keeps the
// first failure and reports it when the output is completed.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::span<const std::uint8_t> bytes) = 0;
  void Write(std::string_view text) {
    Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }
  // Whether bytes already written can be overwritten: a file can, a pipe cannot.
  virtual bool seekable() const { return false; }
  // Overwrites bytes already written; only when seekable().
  virtual void WriteAt(std::uint64_t /*offset*/, std::span<const std::uint8_t> /*bytes*/) {}
};

}  // namespace veltribo
