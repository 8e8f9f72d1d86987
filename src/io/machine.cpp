#include "io/machine.h"

#include <atomic>
#include <cerrno>

#include "io/output_path.h"

namespace veltribo {
namespace {

std::atomic<Machine*> gSwapped{nullptr};

}  // namespace

Machine& TheMachine() {
  Machine* swapped = gSwapped.load(std::memory_order_acquire);
  return swapped ? *swapped : SystemMachine();
}

Machine* SwapMachine(Machine* machine) {
  Machine* old = gSwapped.exchange(machine, std::memory_order_acq_rel);
  return old ? old : &SystemMachine();
}

Status MakeFolders(const std::string& path, unsigned mode) {
  Machine& machine = TheMachine();
  Status made = machine.MakeFolder(path, mode);
  if (made) return {};
  if (made.error().errnum == EEXIST) {
    auto there = machine.Stat(path);
    if (there && there->type == FileInfo::Type::kFolder) return {};
    return made;
  }
  const std::string above = FolderOf(path);
  if (made.error().errnum != ENOENT || above == path || above == ".") return made;
  VELTRIBO_TRY(MakeFolders(above, mode));
  return machine.MakeFolder(path, mode);
}

}  // namespace veltribo
