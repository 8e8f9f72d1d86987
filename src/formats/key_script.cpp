#include "formats/key_script.h"

#include "formats/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace veltribo {

std::optional<std::string> KeyFromName(std::string_view name) {
  struct Named {
    std::string_view name;
    std::string key;
  };
  static const Named kNamed[] = {
      {"up", std::string{'\0', 'H'}},   {"down", std::string{'\0', 'P'}},
      {"left", std::string{'\0', 'K'}}, {"right", std::string{'\0', 'M'}},
      {"esc", "\x1b"},                  {"space", " "},
      {"enter", "\r"},
  };
  for (const auto& n : kNamed)
    if (name == n.name) return n.key;
  if (name.size() == 1 && name[0] > ' ' && name[0] < 0x7F) return std::string(name);
  if (name.size() == 4 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
    unsigned v = 0;
    auto [p, ec] = std::from_chars(name.data() + 2, name.data() + 4, v, 16);
    if (ec == std::errc() && p == name.data() + 4) return std::string(1, static_cast<char>(v));
  }
  return std::nullopt;
}

std::string KeyName(std::string_view key) {
  static const std::pair<std::string_view, std::string_view> kNames[] = {
      {std::string_view("\0H", 2), "up"},   {std::string_view("\0P", 2), "down"},
      {std::string_view("\0K", 2), "left"}, {std::string_view("\0M", 2), "right"},
      {"\x1b", "esc"},                      {" ", "space"},
      {"\r", "enter"},
  };
  for (const auto& [k, n] : kNames)
    if (key == k) return std::string(n);
  if (key.size() == 1 && key[0] > ' ' && key[0] < 0x7F && key[0] != '#') return std::string(key);
  std::string out;
  for (unsigned char c : key) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%s0x%02X", out.empty() ? "" : " ", c);
    out += buf;
  }
  return out;
}

std::variant<KeyScript, KeyScriptError> ParseKeyScript(std::string_view text,
                                                       const std::string& fileName) {
  KeyScript script;
  std::size_t lineNo = 0;
  auto fail = [&](const std::string& what) {
    return KeyScriptError{fileName + ":" + std::to_string(lineNo) + ": " + what};
  };
  while (!text.empty()) {
    ++lineNo;
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);

    // A '#' starts a comment, except as the key itself ("12 #").
    std::string_view body = TrimBlanks(line);
    if (body.empty() || body.front() == '#') continue;
    const std::size_t sp = body.find_first_of(" \t");
    const std::string_view head = body.substr(0, sp);
    std::string_view rest = sp == std::string_view::npos ? std::string_view{} : TrimBlanks(body.substr(sp));
    if (rest.size() > 1) {
      if (auto hash = rest.find('#'); hash != std::string_view::npos && hash > 0)
        rest = TrimBlanks(rest.substr(0, hash));
    }
    if (rest.empty()) return fail("expected 'seed N' or 'PASS KEY', got '" + ShownText(body) + "'");
    if (rest.find_first_of(" \t") != std::string_view::npos)
      return fail("one key per line, got '" + ShownText(rest) + "'");

    if (head == "seed") {
      double seed = 0;
      auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), seed);
      if (ec != std::errc() || p != rest.data() + rest.size() || !std::isfinite(seed))
        return fail("seed must be a number, not '" + ShownText(rest) + "'");
      script.seed = seed;
      continue;
    }
    std::uint64_t pass = 0;
    auto [p, ec] = std::from_chars(head.data(), head.data() + head.size(), pass);
    if (ec != std::errc() || p != head.data() + head.size())
      return fail("pass number expected, not '" + ShownText(head) + "'");
    if (pass == 0) return fail("passes are numbered from 1");
    auto key = KeyFromName(rest);
    if (!key) return fail("unknown key '" + ShownText(rest) + "'");
    script.keys.push_back({pass, *key});
  }
  std::stable_sort(script.keys.begin(), script.keys.end(),
                   [](const ScriptedKey& a, const ScriptedKey& b) { return a.pass < b.pass; });
  return script;
}

}  // namespace veltribo
