#pragma once

#include <optional>
#include <string>

namespace veltribo {

// Reads a whole (small) text file; nullopt and *error when it cannot.
std::optional<std::string> ReadTextFile(const std::string& path, std::string* error);

}  // namespace veltribo
