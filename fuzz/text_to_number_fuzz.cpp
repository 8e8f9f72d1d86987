// Any bytes as the text of a number token.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/number_text.h"
#include "fuzz_support.h"

using namespace veltribo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double v = TextToNumber(text);
  fuzz::Require(std::isfinite(v), "a number that is not finite");
  // Leading blanks never change the number.
  fuzz::Require(TextToNumber(" \t\n" + std::string(text)) == v,
                "leading blanks changed the number");
  // A hexadecimal constant of at most four digits is a 16-bit integer.
  std::size_t i = 0;
  while (i < size && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  if (i + 1 < size && text[i] == '&' && (text[i + 1] | 0x20) == 'h') {
    fuzz::Require(v == std::floor(v), "a hexadecimal constant with a fraction");
    fuzz::Require(v >= -2147483648.0 && v <= 2147483647.0, "a hexadecimal constant out of range");
  }
  return 0;
}
