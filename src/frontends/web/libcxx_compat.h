// Included ahead of every source of the web build. Debian's emscripten ships
// an older libc++ than the desktop's libstdc++: it lacks std::bit_cast and
// from_chars for floating point, which the game's sources use as they stand.
#pragma once

#ifdef __cplusplus
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if !defined(__cpp_lib_to_chars)
namespace std {
// As the standard's general format: an optional minus (no plus, no blanks),
// digits with an optional point, an optional exponent; or inf, infinity, nan.
// The longest such prefix is converted, correctly rounded by strtod.
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  auto digits = [&](const char*& q) {
    const char* start = q;
    while (q != last && *q >= '0' && *q <= '9') ++q;
    return q != start;
  };
  auto word = [&](const char* w) {
    const char* q = p;
    for (; *w; ++w, ++q)
      if (q == last || (*q | 0x20) != *w) return false;
    p = q;
    return true;
  };
  const char* end;
  if (word("infinity") || word("inf") || word("nan")) {
    end = p;
  } else {
    bool any = digits(p);
    if (p != last && *p == '.') {
      ++p;
      any = digits(p) || any;
    }
    if (!any) return {first, errc::invalid_argument};
    end = p;
    if (p != last && (*p == 'e' || *p == 'E')) {
      const char* q = p + 1;
      if (q != last && (*q == '+' || *q == '-')) ++q;
      if (digits(q)) end = q;
    }
  }
  const std::string text(first, end);
  errno = 0;
  const double v = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE) return {end, errc::result_out_of_range};
  value = v;
  return {end, errc()};
}
}  // namespace std
#endif
#endif
