#include "io/output_check.h"

#include <vector>

#include "formats/text.h"
#include "io/output_path.h"

namespace veltribo {

Status CheckOutputs(std::span<const NamedFile> outputs, std::span<const NamedFile> inputs) {
  struct Seen {
    const NamedFile* file;
    std::string identity;
  };
  std::vector<Seen> seen;
  for (const NamedFile& input : inputs) {
    if (input.path.empty()) continue;
    if (auto id = InputIdentity(input.path); !id.empty()) seen.push_back({&input, id});
  }
  const std::size_t inputCount = seen.size();
  for (const NamedFile& output : outputs) {
    if (output.path.empty()) continue;
    VELTRIBO_TRY_KEEP(target, ResolveOutput(output.path));
    const std::string id = target.identity();
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (seen[i].identity != id) continue;
      if (i < inputCount)
        return Error{"cannot write " + ShownPath(output.path) + ": it is also an input (" +
                     seen[i].file->what + ")"};
      return Error{"cannot write " + ShownPath(output.path) + ": named for both " +
                   seen[i].file->what + " and " + output.what};
    }
    seen.push_back({&output, id});
  }
  return {};
}

}  // namespace veltribo
