// Any bytes as a key script. A script either parses or is refused with a
// "FILE:LINE: what" message; what parses is in pass order, and writing it out
// as the recorder does and parsing that again gives the same script.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "formats/key_script.h"
#include "fuzz_support.h"

using namespace veltribo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = ParseKeyScript(text, "f.keys");
  if (!parsed) {
    fuzz::Require(parsed.message().rfind("f.keys:", 0) == 0, "a refusal without file and line");
    return 0;
  }
  const KeyScript& script = *parsed;
  std::string again;
  if (script.seed) {
    fuzz::Require(std::isfinite(*script.seed), "a seed that is not finite");
    char buf[64];
    std::snprintf(buf, sizeof buf, "seed %.17g\n", *script.seed);
    again += buf;
  }
  std::uint64_t last = 1;
  for (const auto& k : script.keys.ToVector()) {
    fuzz::Require(k.pass >= last, "keys out of pass order");
    fuzz::Require(k.key.size() == 1 || k.key.size() == 2, "a key of the wrong length");
    last = k.pass;
    again += std::to_string(k.pass) + " " + KeyName(k.key) + "\n";
  }
  auto reparsed = ParseKeyScript(again, "again.keys");
  fuzz::Require(reparsed.ok(), "a recorded script that does not parse: " + again);
  const KeyScript* back = &*reparsed;
  fuzz::Require(back->keys.ToVector() == script.keys.ToVector(),
                "a recorded script with other keys");
  fuzz::Require(back->seed.has_value() == script.seed.has_value() &&
                    (!script.seed || *back->seed == *script.seed),
                "a recorded script with another seed");
  return 0;
}
