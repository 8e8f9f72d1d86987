#pragma once

#include <string>

#include "platform/services.h"

namespace veltribo {

// The screen as a 320x200 8-bit indexed PNG carrying the default palette.
bool WriteScreenshot(const std::string& path, const Screen& screen, std::string* error);

}  // namespace veltribo
