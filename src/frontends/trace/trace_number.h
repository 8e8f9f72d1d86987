#pragma once

namespace veltribo {

// The longest text FormatG9 writes: "-1.23456789e-308".
inline constexpr int kG9Chars = 16;

// Writes v as printf's "%.9g" does (round to nearest, ties to even, as in the
// default rounding mode) into `out`, which has room for kG9Chars, and returns
// the end; no terminating NUL. A trace line is mostly these numbers, and
// printf's general float code took nine tenths of its time.
char* FormatG9(double v, char* out);

}  // namespace veltribo
