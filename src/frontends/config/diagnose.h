#pragma once

#include <string_view>

namespace veltribo {

// Writes one diagnostic line on standard error under the program's name:
// "veltribo: MESSAGE". The one place such a line is written.
void Diagnose(std::string_view message);

}  // namespace veltribo
