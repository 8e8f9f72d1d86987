#include "formats/text.h"

#include <cstdint>
#include <cstdio>

namespace veltribo {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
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

namespace {

// The length of the UTF-8 character at text[i] of two bytes or more, with
// its code in *code; 0 when the bytes there are not one. Overlong forms,
// surrogates and numbers beyond Unicode are not UTF-8.
std::size_t MultiByteAt(std::string_view text, std::size_t i, std::uint32_t* code) {
  const auto c = static_cast<unsigned char>(text[i]);
  const std::size_t length = c >= 0xF0 && c <= 0xF4  ? 4
                             : c >= 0xE0 && c < 0xF0 ? 3
                             : c >= 0xC2 && c < 0xE0 ? 2
                                                     : 0;
  if (length == 0 || i + length > text.size()) return 0;
  std::uint32_t n = length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    n = n << 6 | (next & 0x3F);
  }
  const std::uint32_t lowest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (n < lowest || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) return 0;
  *code = n;
  return length;
}

}  // namespace

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t code;
    if (static_cast<unsigned char>(text[i]) < 0x80)
      ++i;
    else if (const std::size_t length = MultiByteAt(text, i, &code))
      i += length;
    else
      return false;
  }
  return true;
}

std::string ShownPath(std::string_view path) {
  // A name in UTF-8 is shown as it is, but for its control characters: the
  // C0 ones, DEL, and the C1 ones (U+0080-U+009F, which a terminal obeys as
  // well, such as the CSI U+009B). A byte that is not part of UTF-8 is shown
  // escaped too.
  std::string out;
  const std::size_t most = 1024;
  auto escape = [&](unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    out += buf;
  };
  std::size_t i = 0;
  for (; i < path.size() && i < most;) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (c < 0x80) {
      if (c >= ' ' && c != 0x7F)
        out += static_cast<char>(c);
      else
        escape(c);
      ++i;
      continue;
    }
    std::uint32_t code = 0;
    const std::size_t length = MultiByteAt(path, i, &code);
    if (length > 0 && code > 0x9F) {
      out.append(path.substr(i, length));
      i += length;
    } else if (length > 0) {
      for (std::size_t k = 0; k < length; ++k) escape(static_cast<unsigned char>(path[i + k]));
      i += length;
    } else {
      escape(c);
      ++i;
    }
  }
  if (path.size() > i) out += "...";
  return out;
}

}  // namespace veltribo
