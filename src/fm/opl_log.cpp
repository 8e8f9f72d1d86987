#include "fm/opl_log.h"

#include <cstdio>

namespace veltribo::fm {

std::string OplLog::Line(std::uint64_t pass, std::uint8_t reg, std::uint8_t value) {
  char buffer[40];
  const int n = std::snprintf(buffer, sizeof buffer, "%llu %02X %02X\n",
                              static_cast<unsigned long long>(pass), reg, value);
  return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace veltribo::fm
