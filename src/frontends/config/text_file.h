#pragma once

#include <cstddef>
#include <string>

#include "platform/result.h"

namespace veltribo {

// Reads a whole small text file (a file or a pipe, see io/input_stream.h), of
// at most `maxBytes`. "PATH: reason" when it cannot.
Result<std::string> ReadTextFile(const std::string& path, std::size_t maxBytes);

}  // namespace veltribo
