#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/byte_sink.h"

namespace veltribo::testing {

// Bytes kept in memory; a stream (no going back) unless made seekable.
struct MemorySink : ByteSink {
  explicit MemorySink(bool canSeek = true) : canSeek(canSeek) {}
  void Write(std::span<const std::uint8_t> b) override {
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  bool seekable() const override { return canSeek; }
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> b) override {
    std::copy(b.begin(), b.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  std::string text() const { return {bytes.begin(), bytes.end()}; }
  bool canSeek;
  std::vector<std::uint8_t> bytes;
};

}  // namespace veltribo::testing
