#include "frontends/trace/trace_number.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <utility>

namespace veltribo {
namespace {

// The value's first ten significant decimal digits (fewer when it has fewer),
// whether any non-zero digit follows them, and the power of ten of the first.
struct Digits {
  std::uint8_t d[10];
  int count = 0;
  bool sticky = false;
  int exponent = 0;
};

// Digits of the whole part, most significant first.
template <typename U>
void WholeDigits(U whole, Digits& out) {
  char rev[40];
  int n = 0;
  while (whole != 0) {
    rev[n++] = static_cast<char>(whole % 10);
    whole /= 10;
  }
  out.exponent = n - 1;
  for (int i = n - 1; i >= 0; --i) {
    if (out.count < 10)
      out.d[out.count++] = static_cast<std::uint8_t>(rev[i]);
    else if (rev[i] != 0)
      out.sticky = true;
  }
}

// The fraction f / 2^k, k small enough that 10 f still fits U. Leading zeros
// are counted into the exponent while no digit has been taken yet.
template <typename U>
void FractionDigits(U f, int k, Digits& out) {
  const U mask = (U(1) << k) - 1;
  if (out.count == 0) {
    int zeros = 0;
    for (;;) {
      f *= 10;
      const int digit = static_cast<int>(f >> k);
      f &= mask;
      if (digit != 0) {
        out.d[out.count++] = static_cast<std::uint8_t>(digit);
        break;
      }
      ++zeros;
    }
    out.exponent = -zeros - 1;
  }
  while (out.count < 10 && f != 0) {
    f *= 10;
    out.d[out.count++] = static_cast<std::uint8_t>(f >> k);
    f &= mask;
  }
  if (f != 0) out.sticky = true;
}

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Wide;
#endif

char* Fallback(double v, char* out) {
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%.9g", v);
  std::memcpy(out, buf, static_cast<std::size_t>(n));
  return out + n;
}

// The general way, for any finite value: digit by digit.
char* FormatG9Digits(double v, char* out) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t m = bits & ((std::uint64_t(1) << 52) - 1);
  if (field == 0x7FF) return Fallback(v, out);
  if (bits >> 63) *out++ = '-';
  if (field == 0 && m == 0) {
    *out++ = '0';
    return out;
  }
  int e2 = field == 0 ? -1074 : field - 1075;
  if (field != 0) m |= std::uint64_t(1) << 52;
  const int tz = std::countr_zero(m);
  m >>= tz;
  e2 += tz;  // v = m * 2^e2, m odd

  Digits g;
  if (e2 >= 0) {
    const int width = std::bit_width(m) + e2;
    if (width <= 64) {
      WholeDigits(m << e2, g);
#if defined(__SIZEOF_INT128__)
    } else if (width <= 128) {
      WholeDigits(static_cast<Wide>(m) << e2, g);
#endif
    } else {
      return Fallback(std::fabs(v), out);  // the sign is written already
    }
  } else {
    const int k = -e2;
    if (k <= 60) {
      if (const std::uint64_t whole = m >> k) WholeDigits(whole, g);
      if (g.count < 10) {
        FractionDigits(m & ((std::uint64_t(1) << k) - 1), k, g);
      } else if ((m & ((std::uint64_t(1) << k) - 1)) != 0) {
        g.sticky = true;
      }
#if defined(__SIZEOF_INT128__)
    } else if (k <= 124) {
      // 2^-60 or less with the mantissa's 53 bits: no whole part.
      FractionDigits(static_cast<Wide>(m), k, g);
#endif
    } else {
      return Fallback(std::fabs(v), out);
    }
  }

  // Nine significant digits, the tenth and what follows rounding half to even.
  int n = g.count < 9 ? g.count : 9;
  if (g.count == 10) {
    const int r = g.d[9];
    if (r > 5 || (r == 5 && (g.sticky || (g.d[8] & 1)))) {
      int i = 8;
      while (i >= 0 && g.d[i] == 9) g.d[i--] = 0;
      if (i >= 0) {
        ++g.d[i];
      } else {
        g.d[0] = 1;
        ++g.exponent;
      }
    }
  }
  while (n > 1 && g.d[n - 1] == 0) --n;

  const int x = g.exponent;
  if (x < -4 || x >= 9) {
    *out++ = static_cast<char>('0' + g.d[0]);
    if (n > 1) {
      *out++ = '.';
      for (int i = 1; i < n; ++i) *out++ = static_cast<char>('0' + g.d[i]);
    }
    *out++ = 'e';
    *out++ = x < 0 ? '-' : '+';
    const int a = x < 0 ? -x : x;
    if (a >= 100) *out++ = static_cast<char>('0' + a / 100);
    *out++ = static_cast<char>('0' + a / 10 % 10);
    *out++ = static_cast<char>('0' + a % 10);
  } else if (x >= 0) {
    for (int i = 0; i <= x; ++i) *out++ = static_cast<char>('0' + (i < n ? g.d[i] : 0));
    if (n > x + 1) {
      *out++ = '.';
      for (int i = x + 1; i < n; ++i) *out++ = static_cast<char>('0' + g.d[i]);
    }
  } else {
    *out++ = '0';
    *out++ = '.';
    for (int i = -1; i > x; --i) *out++ = '0';
    for (int i = 0; i < n; ++i) *out++ = static_cast<char>('0' + g.d[i]);
  }
  return out;
}

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr std::uint64_t kPowers[] = {1,
                                     10,
                                     100,
                                     1000,
                                     10000,
                                     100000,
                                     1000000,
                                     10000000,
                                     100000000,
                                     1000000000,
                                     10000000000,
                                     100000000000,
                                     1000000000000,
                                     10000000000000,
                                     100000000000000,
                                     1000000000000000,
                                     10000000000000000,
                                     100000000000000000,
                                     1000000000000000000,
                                     10000000000000000000u};

// The doubles nearest 10^-11 to 10^10.
constexpr int kFirstTen = -11;
constexpr double kTens[] = {1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1,
                            1e0,   1e1,   1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10};

// n < 10^9 in decimal, without leading zeros.
char* WriteWhole(std::uint32_t n, char* out) {
  char buf[10];
  char* p = buf + sizeof buf;
  while (n >= 100) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * (n % 100), 2);
    n /= 100;
  }
  if (n >= 10) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * n, 2);
  } else {
    *--p = static_cast<char>('0' + n);
  }
  const auto len = static_cast<std::size_t>(buf + sizeof buf - p);
  std::memcpy(out, p, len);
  return out + len;
}

}  // namespace

char* FormatG9(double v, char* out) {
  const double a = std::fabs(v);
  // Whole numbers below 10^9 (counts, headings, pass numbers) are their digits.
  if (a < 1e9) {
    const auto whole = static_cast<std::uint32_t>(a);
    if (static_cast<double>(whole) == a) {
      if (std::signbit(v)) *out++ = '-';
      return WriteWhole(whole, out);
    }
  }
#if defined(__SIZEOF_INT128__)
  // Otherwise, between 10^-10 and 10^9: the nine digits at once, as the whole
  // part of v * 10^p, and the exact rest beside them for the rounding.
  if (a >= 1e-10 && a < 1e9) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(a);
    const std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int k = 1075 - static_cast<int>(bits >> 52);  // a = m / 2^k, 22 < k < 87
    // The power of ten of the first digit: from the power of two it is this
    // or one more, which the nearest double to that power tells (that double
    // can lie a hair below the power itself, which the digits then show).
    int x = ((52 - k) * 78913) >> 18;
    x += a >= kTens[x + 1 - kFirstTen];
    auto digits = [&](int at) {
      const Wide product = Wide(m) * kPowers[8 - at];
      return std::pair(static_cast<std::uint64_t>(product >> k), product & ((Wide(1) << k) - 1));
    };
    auto [q, rest] = digits(x);
    if (q < 100000000) std::tie(q, rest) = digits(--x);
    const Wide half = Wide(1) << (k - 1);
    q += (rest > half) | ((rest == half) & (q & 1));  // to nearest, ties to even
    if (q == 1000000000) {
      q = 100000000;
      ++x;
    }
    if (x >= 9 || x < -4) return FormatG9Digits(v, out);  // %g's exponent form
    char d[9];
    const auto low = static_cast<std::uint32_t>(q % 100000000);
    d[0] = static_cast<char>('0' + q / 100000000);
    const std::uint32_t hi4 = low / 10000, lo4 = low % 10000;
    std::memcpy(d + 1, kPairs + 2 * (hi4 / 100), 2);
    std::memcpy(d + 3, kPairs + 2 * (hi4 % 100), 2);
    std::memcpy(d + 5, kPairs + 2 * (lo4 / 100), 2);
    std::memcpy(d + 7, kPairs + 2 * (lo4 % 100), 2);
    int n = 9;
    while (n > 1 && d[n - 1] == '0') --n;
    if (std::signbit(v)) *out++ = '-';
    if (x >= 0) {
      std::memcpy(out, d, static_cast<std::size_t>(x + 1));
      out += x + 1;
      if (n > x + 1) {
        *out++ = '.';
        std::memcpy(out, d + x + 1, static_cast<std::size_t>(n - x - 1));
        out += n - x - 1;
      }
    } else {
      *out++ = '0';
      *out++ = '.';
      for (int i = -1; i > x; --i) *out++ = '0';
      std::memcpy(out, d, static_cast<std::size_t>(n));
      out += n;
    }
    return out;
  }
#endif
  return FormatG9Digits(v, out);
}

}  // namespace veltribo
