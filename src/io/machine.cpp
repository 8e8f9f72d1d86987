#include "io/machine.h"

#include <atomic>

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

Error MachineError(const std::string& what, const Fault& fault) {
  return Error{what + ": " + TheMachine().Reason(fault)};
}

}  // namespace veltribo
