#include "io/atomic_file.h"

#include "io/output_file.h"

namespace veltribo {

Status WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  auto out = OutputFile::Open(path);
  if (!out) return out.error();
  out->Write(bytes);
  return out->Commit();
}

}  // namespace veltribo
