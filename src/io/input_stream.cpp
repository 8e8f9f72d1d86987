#include "io/input_stream.h"

#include <cerrno>
#include <utility>

#include "formats/text.h"
#include "io/machine.h"

namespace veltribo {
namespace {

// How long a named pipe may take to get a writer.
constexpr int kWriterWaitMs = 5000;

}  // namespace

Result<InputStream> InputStream::Open(const std::string& path, Kinds allow) {
  if (path == "-") return InputStream(path, StandardInput(), false);
  Machine& machine = TheMachine();
  Fault fault;
  const int fd = machine.Open(path, OpenFor::kRead, &fault);
  if (fd < 0) return MachineError(ShownPath(path), fault);
  InputStream in(path, fd, true);
  FileInfo info;
  if (const Fault f = machine.StatOpen(fd, &info)) return MachineError(ShownPath(path), f);
  if (info.type == FileInfo::Type::kFolder) return MachineError(ShownPath(path), Fault{EISDIR, 0});
  // A device (/dev/null, the usual "nothing") is read as a stream, within
  // the same limits as any other.
  const bool devices = allow == Kinds::kFilesPipesAndDevices;
  if (info.type != FileInfo::Type::kFile && info.type != FileInfo::Type::kFifo &&
      !(devices && info.type == FileInfo::Type::kDevice))
    return Error{ShownPath(path) + (devices ? ": neither a file, a pipe nor a device"
                                            : ": neither a file nor a pipe")};
  // Until a writer comes, a pipe reports nothing at all. A signal ends the
  // wait: the program is being asked to end.
  if (info.type == FileInfo::Type::kFifo) {
    if (const Fault waited = machine.WaitToRead(fd, kWriterWaitMs)) {
      if (waited.errnum == ETIMEDOUT)
        return Error{ShownPath(path) + ": nothing writes to this pipe"};
      return MachineError(ShownPath(path), waited);
    }
  }
  return in;
}

InputStream::InputStream(InputStream&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), owns_(other.owns_) {}

InputStream::~InputStream() {
  if (owns_ && fd_ >= 0) TheMachine().Close(fd_);
}

Result<std::size_t> InputStream::Read(std::span<std::uint8_t> bytes) {
  Fault fault;
  const long n = TheMachine().Read(fd_, bytes.data(), bytes.size(), &fault);
  if (n < 0) return MachineError(ShownPath(path_), fault);
  return static_cast<std::size_t>(n);
}

}  // namespace veltribo
