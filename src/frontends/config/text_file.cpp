#include "frontends/config/text_file.h"

#include <cstdint>
#include <vector>

#include "formats/text.h"
#include "io/input_stream.h"

namespace veltribo {

Result<std::string> ReadTextFile(const std::string& path, std::size_t maxBytes) {
  VELTRIBO_TRY_KEEP(in, InputStream::Open(path));
  std::string text;
  std::vector<std::uint8_t> buffer(16384);
  for (;;) {
    VELTRIBO_TRY_KEEP(got, in.Read(buffer));
    if (got == 0) return text;
    text.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
    if (text.size() > maxBytes)
      return Error{ShownPath(path) + ": longer than " + std::to_string(maxBytes) + " bytes"};
  }
}

}  // namespace veltribo
