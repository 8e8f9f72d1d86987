#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/result.h"

namespace veltribo {

// Writes a whole output at once, by the rules of OutputFile: a file is
// replaced whole or not at all, a pipe or device written straight through.
Status WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace veltribo
