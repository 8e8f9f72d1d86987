#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"
#include "platform/services.h"

namespace veltribo {

// The screen as a 320x200 8-bit indexed PNG carrying the default palette.
Result<std::vector<std::uint8_t>> EncodeScreenshot(const Screen& screen);
Status WriteScreenshot(const std::string& path, const Screen& screen);

}  // namespace veltribo
