#include "formats/key_names.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace veltribo {
namespace {

struct Row {
  const char* name;
  unsigned char scan;  // 0: `text` is the key
  const char* text = nullptr;
};

// The keyboard BIOS's codes. Keys of the enhanced keyboard alone (F11, F12)
// are listed too, so that every key the window can send has a name.
constexpr Row kRows[] = {
    {"up", 0x48},        {"down", 0x50},       {"left", 0x4B},       {"right", 0x4D},
    {"esc", 0, "\x1b"},  {"space", 0, " "},    {"enter", 0, "\r"},   {"tab", 0, "\t"},
    {"backspace", 0, "\b"},
    {"home", 0x47},      {"end", 0x4F},        {"pgup", 0x49},       {"pgdn", 0x51},
    {"ins", 0x52},       {"del", 0x53},        {"shift-tab", 0x0F},  {"ctrl-2", 0x03},
    {"ctrl-left", 0x73}, {"ctrl-right", 0x74}, {"ctrl-home", 0x77},  {"ctrl-end", 0x75},
    {"ctrl-pgup", 0x84}, {"ctrl-pgdn", 0x76},  {"ctrl-prtsc", 0x72},
    {"f1", 0x3B},  {"f2", 0x3C},  {"f3", 0x3D},  {"f4", 0x3E},  {"f5", 0x3F},  {"f6", 0x40},
    {"f7", 0x41},  {"f8", 0x42},  {"f9", 0x43},  {"f10", 0x44}, {"f11", 0x85},
    {"f12", 0x86},
    {"shift-f1", 0x54}, {"shift-f2", 0x55}, {"shift-f3", 0x56}, {"shift-f4", 0x57},
    {"shift-f5", 0x58}, {"shift-f6", 0x59}, {"shift-f7", 0x5A}, {"shift-f8", 0x5B},
    {"shift-f9", 0x5C}, {"shift-f10", 0x5D}, {"shift-f11", 0x87}, {"shift-f12", 0x88},
    {"ctrl-f1", 0x5E}, {"ctrl-f2", 0x5F}, {"ctrl-f3", 0x60}, {"ctrl-f4", 0x61},
    {"ctrl-f5", 0x62}, {"ctrl-f6", 0x63}, {"ctrl-f7", 0x64}, {"ctrl-f8", 0x65},
    {"ctrl-f9", 0x66}, {"ctrl-f10", 0x67}, {"ctrl-f11", 0x89}, {"ctrl-f12", 0x8A},
    {"alt-f1", 0x68}, {"alt-f2", 0x69}, {"alt-f3", 0x6A}, {"alt-f4", 0x6B},
    {"alt-f5", 0x6C}, {"alt-f6", 0x6D}, {"alt-f7", 0x6E}, {"alt-f8", 0x6F},
    {"alt-f9", 0x70}, {"alt-f10", 0x71}, {"alt-f11", 0x8B}, {"alt-f12", 0x8C},
    {"alt-q", 0x10}, {"alt-w", 0x11}, {"alt-e", 0x12}, {"alt-r", 0x13}, {"alt-t", 0x14},
    {"alt-y", 0x15}, {"alt-u", 0x16}, {"alt-i", 0x17}, {"alt-o", 0x18}, {"alt-p", 0x19},
    {"alt-a", 0x1E}, {"alt-s", 0x1F}, {"alt-d", 0x20}, {"alt-f", 0x21}, {"alt-g", 0x22},
    {"alt-h", 0x23}, {"alt-j", 0x24}, {"alt-k", 0x25}, {"alt-l", 0x26},
    {"alt-z", 0x2C}, {"alt-x", 0x2D}, {"alt-c", 0x2E}, {"alt-v", 0x2F}, {"alt-b", 0x30},
    {"alt-n", 0x31}, {"alt-m", 0x32},
    {"alt-1", 0x78}, {"alt-2", 0x79}, {"alt-3", 0x7A}, {"alt-4", 0x7B}, {"alt-5", 0x7C},
    {"alt-6", 0x7D}, {"alt-7", 0x7E}, {"alt-8", 0x7F}, {"alt-9", 0x80},
    {"alt-0", 0x81}, {"alt-minus", 0x82}, {"alt-equals", 0x83},
};
constexpr std::size_t kCount = sizeof kRows / sizeof kRows[0];

// The two-character codes are built once, so that the table hands out views.
const std::array<PcKey, kCount>& Table() {
  static const auto table = [] {
    static std::array<char, kCount * 2> codes{};
    std::array<PcKey, kCount> t{};
    for (std::size_t i = 0; i < kCount; ++i) {
      if (kRows[i].scan == 0) {
        t[i] = {kRows[i].name, kRows[i].text};
      } else {
        codes[2 * i + 1] = static_cast<char>(kRows[i].scan);
        t[i] = {kRows[i].name, std::string_view(&codes[2 * i], 2)};
      }
    }
    return t;
  }();
  return table;
}

std::optional<unsigned> Hex(std::string_view digits) {
  unsigned v = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
  if (ec != std::errc() || p != digits.data() + digits.size()) return std::nullopt;
  return v;
}

}  // namespace

std::span<const PcKey> PcKeys() { return Table(); }

std::optional<std::string> KeyFromName(std::string_view name) {
  for (const auto& k : Table())
    if (name == k.name) return std::string(k.code);
  if (name.size() == 1 && name[0] > ' ' && name[0] < 0x7F && name[0] != '#')
    return std::string(name);
  const bool hex = name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X');
  if (hex && name.size() == 4) {
    if (auto v = Hex(name.substr(2))) return std::string(1, static_cast<char>(*v));
  }
  if (hex && name.size() == 6 && name.substr(2, 2) == "00") {
    if (auto v = Hex(name.substr(4))) return std::string{'\0', static_cast<char>(*v)};
  }
  return std::nullopt;
}

std::string KeyName(std::string_view key) {
  for (const auto& k : Table())
    if (key == k.code) return std::string(k.name);
  if (key.size() == 1 && key[0] > ' ' && key[0] < 0x7F && key[0] != '#') return std::string(key);
  char buf[16];
  if (key.size() == 2 && key[0] == '\0') {
    std::snprintf(buf, sizeof buf, "0x00%02X", static_cast<unsigned char>(key[1]));
    return buf;
  }
  std::string out;
  for (unsigned char c : key) {
    std::snprintf(buf, sizeof buf, "%s0x%02X", out.empty() ? "" : " ", c);
    out += buf;
  }
  return out;
}

}  // namespace veltribo
