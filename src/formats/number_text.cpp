#include "formats/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace veltribo {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

double TextToNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i + 1 < text.size() && text[i] == '&' && (text[i + 1] == 'h' || text[i + 1] == 'H')) {
    // Hexadecimal constants are 16-bit when they fit in four digits, 32-bit
    // otherwise, and signed either way (&HFFFF is -1). Longer ones wrap: the
    // last eight digits make the value.
    i += 2;
    std::uint32_t v = 0;
    int digits = 0;
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i, ++digits)
      v = v * 16 + static_cast<std::uint32_t>(HexDigit(text[i]));
    if (digits <= 4) return static_cast<double>(static_cast<std::int16_t>(v));
    return static_cast<double>(static_cast<std::int32_t>(v));
  }
  // Decimal: copy the longest prefix that forms a number and let strtod read it.
  std::string number;
  std::size_t j = i;
  if (j < text.size() && (text[j] == '+' || text[j] == '-')) number += text[j++];
  bool mantissa = false;
  while (j < text.size() && text[j] >= '0' && text[j] <= '9') number += text[j++], mantissa = true;
  if (j < text.size() && text[j] == '.') {
    number += text[j++];
    while (j < text.size() && text[j] >= '0' && text[j] <= '9')
      number += text[j++], mantissa = true;
  }
  if (!mantissa) return 0.0;
  if (j < text.size() && (text[j] == 'e' || text[j] == 'E' || text[j] == 'd' || text[j] == 'D')) {
    std::size_t k = j + 1;
    std::string exponent = "e";
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) exponent += text[k++];
    bool any = false;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9' && exponent.size() < 12)
      exponent += text[k++], any = true;
    if (any) number += exponent;
  }
  double v = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(v)) v = std::signbit(v) ? -3.4028234663852886e38 : 3.4028234663852886e38;
  return v;
}

}  // namespace veltribo
