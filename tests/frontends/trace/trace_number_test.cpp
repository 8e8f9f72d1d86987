#include "frontends/trace/trace_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace veltribo {
namespace {

std::string Printf(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

std::string Ours(double v) {
  char buf[kG9Chars + 8];
  return std::string(buf, FormatG9(v, buf));
}

// The cases where a formatter goes wrong: where %g changes style, a tenth
// digit that ties (ties go to even), a carry through nines into a new power
// of ten, each width of arithmetic the fraction and whole parts take, the
// smallest and largest values, both zeros.
TEST(TraceNumber, WritesWhatPrintfWritesAtTheEdges) {
  const double cases[] = {0.0,
                          -0.0,
                          1,
                          -1,
                          0.1,
                          0.5,
                          1.5f,
                          0.1f,
                          -0.3f,
                          100,
                          123456789,
                          999999999,
                          999999999.4,
                          999999999.5,
                          1e9,
                          1000000005,  // a tie: down to the even 1e+09
                          1000000015,  // a tie: up to the even ...02
                          1000000025,
                          9999999995,
                          99999999950,  // carries into a new power of ten
                          0.0001,
                          0.00009999999995,
                          0.000099999999949,
                          0.00001,
                          1.0 / 3,
                          2.0 / 3,
                          std::ldexp(1.0, 63),
                          std::ldexp(1.0, 64),
                          std::ldexp(1.0, 100),
                          std::ldexp(1.0, 127),
                          std::ldexp(1.0, 128),
                          std::ldexp(1.0, -60),
                          std::ldexp(1.0, -61),
                          std::ldexp(3.0, -62),
                          std::ldexp(1.0, -124),
                          std::ldexp(1.0, -125),
                          FLT_MAX,
                          FLT_MIN,
                          FLT_TRUE_MIN,
                          -FLT_TRUE_MIN,
                          DBL_MAX,
                          DBL_MIN,
                          DBL_TRUE_MIN,
                          1e300,
                          1e-300,
                          18446744073709551615.0,
                          1234567.125f,
                          0.000123456789};
  for (double v : cases) EXPECT_EQ(Ours(v), Printf(v)) << std::hexfloat << v;
}

// A trace writes singles (and pass numbers): a spread of single bit patterns
// over the whole range, and random doubles and short decimals beside them.
// (Every one of the 2^32 singles was compared once this way too.)
TEST(TraceNumber, WritesWhatPrintfWritesForSinglesAndDoubles) {
  int wrong = 0;
  auto check = [&](double v) {
    if (!std::isfinite(v)) return;
    const std::string a = Ours(v), b = Printf(v);
    if (a != b && ++wrong <= 10) ADD_FAILURE() << std::hexfloat << v << ": " << a << " not " << b;
  };
  for (std::uint64_t u = 0; u < (std::uint64_t(1) << 32); u += 4099)
    check(std::bit_cast<float>(static_cast<std::uint32_t>(u)));
  std::mt19937_64 random(23);
  for (int i = 0; i < 300000; ++i) {
    check(std::bit_cast<double>(random()));
    const double decimal = static_cast<double>(random() % 20000000000) /
                           std::pow(10.0, static_cast<int>(random() % 24) - 8);
    check(decimal);
    check(std::nextafter(decimal, 0.0));
    check(-std::nextafter(decimal, 1e300));
    check(static_cast<double>(random() >> (random() % 64)));
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace veltribo
