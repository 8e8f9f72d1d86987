#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace veltribo {

// Writes a whole file through a temporary file beside the target and a
// rename, so that a failure never leaves a partial file behind. Returns false
// and sets *error ("PATH: what went wrong") on failure.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string* error);

}  // namespace veltribo
