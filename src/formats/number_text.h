#pragma once

#include <string_view>

namespace veltribo {

// The number a text spells: decimal (sign, digits, point, exponent E or D) or
// hexadecimal after "&h"/"&H". Leading blanks, tabs and line feeds are
// skipped; reading stops at the first character that cannot continue the
// number; no number at all gives 0.
double TextToNumber(std::string_view text);

}  // namespace veltribo
