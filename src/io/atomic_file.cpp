#include "io/atomic_file.h"

#include "io/output_file.h"

namespace veltribo {

Status WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  VELTRIBO_TRY_KEEP(out, OutputFile::Open(path));
  out.Write(bytes);
  return out.Commit();
}

}  // namespace veltribo
