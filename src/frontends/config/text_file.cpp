#include "frontends/config/text_file.h"

#include "io/input_stream.h"

namespace veltribo {

Result<std::string> ReadTextFile(const std::string& path, std::size_t maxBytes) {
  VELTRIBO_TRY_KEEP(in, InputStream::Open(path));
  VELTRIBO_TRY_KEEP(bytes, in.ReadAll(maxBytes));
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace veltribo
