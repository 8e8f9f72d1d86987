#include "formats/text.h"

#include <cstdio>

namespace veltribo {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

namespace {

// Up to `most` bytes of the text, those `shown` lets through as they are and
// every other one as \xNN, then "..." if the text went on.
template <typename Shown>
std::string Escaped(std::string_view text, std::size_t most, Shown shown) {
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < most; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (shown(c)) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  if (text.size() > most) out += "...";
  return out;
}

}  // namespace

std::string ShownText(std::string_view text) {
  return Escaped(text, 40, [](unsigned char c) { return c >= ' ' && c < 0x7F; });
}

std::string ShownPath(std::string_view path) {
  return Escaped(path, 1024, [](unsigned char c) { return c >= ' ' && c != 0x7F; });
}

}  // namespace veltribo
