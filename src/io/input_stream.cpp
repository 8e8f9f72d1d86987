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
  const std::string shown = ShownPath(path);
  auto fd = machine.Open(path, OpenFor::kRead);
  if (!fd) return fd.error().Of(shown);
  InputStream in(path, *fd, true);
  auto kind = machine.KindOpen(*fd);
  if (!kind) return kind.error().Of(shown);
  if (*kind == FileInfo::Type::kFolder) return Error::FromErrno(EISDIR, shown);
  // A device (/dev/null, the usual "nothing") is read as a stream, within
  // the same limits as any other.
  const bool devices = allow == Kinds::kFilesPipesAndDevices;
  if (*kind != FileInfo::Type::kFile && *kind != FileInfo::Type::kFifo &&
      !(devices && *kind == FileInfo::Type::kDevice))
    return Error{shown + (devices ? ": neither a file, a pipe nor a device"
                                  : ": neither a file nor a pipe")};
  // Until a writer comes, a pipe reports nothing at all. A signal ends the
  // wait: the program is being asked to end.
  if (*kind == FileInfo::Type::kFifo) {
    if (Status waited = machine.WaitToRead(*fd, kWriterWaitMs); !waited) {
      if (waited.error().errnum == ETIMEDOUT) return Error{shown + ": nothing writes to this pipe"};
      return waited.error().Of(shown);
    }
  }
  return in;
}

InputStream::InputStream(InputStream&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), owns_(other.owns_) {}

InputStream::~InputStream() {
  if (owns_ && fd_ >= 0) static_cast<void>(TheMachine().Close(fd_));
}

Result<std::size_t> InputStream::Read(std::span<std::uint8_t> bytes) {
  auto got = TheMachine().Read(fd_, bytes.data(), bytes.size());
  if (!got) return got.error().Of(ShownPath(path_));
  return got;
}

Result<std::vector<std::uint8_t>> InputStream::ReadAll(std::size_t maxBytes) {
  std::vector<std::uint8_t> all;
  std::uint8_t buffer[16384];
  for (;;) {
    VELTRIBO_TRY_KEEP(got, Read(buffer));
    if (got == 0) return all;
    all.insert(all.end(), buffer, buffer + got);
    if (all.size() > maxBytes)
      return Error{ShownPath(path_) + ": longer than " + std::to_string(maxBytes) + " bytes"};
  }
}

}  // namespace veltribo
