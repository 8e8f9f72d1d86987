#pragma once

#include <cstdint>
#include <string>

#include "platform/byte_sink.h"

namespace veltribo::fm {

// A text log of every register write, one "PASS REG VALUE" line each: the
// pass in decimal, register and value as two upper-case hex digits.
class OplLog {
 public:
  explicit OplLog(ByteSink& sink) : sink_(sink) {}
  void Write(std::uint64_t pass, std::uint8_t reg, std::uint8_t value) {
    sink_.Write(Line(pass, reg, value));
  }

  static std::string Line(std::uint64_t pass, std::uint8_t reg, std::uint8_t value);

 private:
  ByteSink& sink_;
};

}  // namespace veltribo::fm
