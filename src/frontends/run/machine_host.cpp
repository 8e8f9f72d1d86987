#include "frontends/run/machine_host.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>

#include "formats/text.h"
#include "io/machine.h"
#include "io/path_text.h"

namespace veltribo {
namespace {

class DataFile : public InputFile {
 public:
  explicit DataFile(int fd) : fd_(fd) {}
  ~DataFile() override { static_cast<void>(TheMachine().Close(fd_)); }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
    // A read error ends the data like the end of the file.
    return TheMachine().Read(fd_, buffer, size).value_or(0);
  }

 private:
  int fd_;
};

// What is wrong with a data folder a file could not be opened in, if anything.
std::optional<std::string> FolderFault(Machine& machine, const std::string& dir) {
  const std::string folder = "the folder " + ShownPath(dir);
  auto there = machine.Stat(dir);
  if (!there) {
    const int errnum = there.error().errnum;
    if (errnum == ENOENT || errnum == ENOTDIR) return folder + " does not exist";
    return there.error().Of(folder).message;
  }
  switch (there->type) {
    case FileInfo::Type::kFolder:
      return std::nullopt;
    case FileInfo::Type::kFile:
      return ShownPath(dir) + " is a file, not a folder";
    case FileInfo::Type::kFifo:
      return ShownPath(dir) + " is a pipe, not a folder";
    case FileInfo::Type::kDevice:
      return ShownPath(dir) + " is a device, not a folder";
    default:
      return ShownPath(dir) + " is not a folder";
  }
}

}  // namespace

double MachineHost::SecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  const auto sinceSecond = now - std::chrono::system_clock::from_time_t(t);
  const long hundredths =
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10;
  // The clock ticks in hundredths, as the time of day always has.
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(std::min(hundredths, 99L)) / 100.0;
}

std::string MachineHost::FolderNote() const {
  return dataDir_.empty() ? " (in the current folder)"
                          : " (in the folder " + ShownPath(dataDir_) + ")";
}

OpenResult MachineHost::OpenFile(std::string_view name) {
  namespace fs = std::filesystem;
  const std::string file(name);
  const fs::path path = dataDir_.empty() ? PathOf(file) : PathOf(dataDir_) / PathOf(file);
  // The reason and the folder, for the line beside the game's report.
  const std::string in = FolderNote();
  Machine& machine = TheMachine();
  // A pipe opens without waiting for a writer, and is then refused.
  auto fd = machine.Open(TextOf(path), OpenFor::kRead);
  if (!fd) {
    const int errnum = fd.error().errnum;
    if (errnum == ENOTDIR || errnum == ENOENT) {
      // The folder itself may be what is wrong: missing, or a file, or out of reach.
      if (dataDir_.empty()) {
        if (errnum == ENOTDIR)
          return {OpenStatus::kPathNotFound, nullptr, "its folder does not exist"};
      } else if (auto why = FolderFault(machine, dataDir_)) {
        return {OpenStatus::kPathNotFound, nullptr, *why};
      }
    }
    return {OpenStatus::kFileNotFound, nullptr, fd.error().message + in};
  }
  // Only plain files are data: a folder, a pipe or a device is not there for the game.
  auto kind = machine.KindOpen(*fd);
  if (!kind || *kind != FileInfo::Type::kFile) {
    const FileInfo::Type type = kind ? *kind : FileInfo::Type::kOther;
    const char* what = type == FileInfo::Type::kFolder ? "a folder"
                       : type == FileInfo::Type::kFifo ? "a pipe"
                                                       : "a device";
    static_cast<void>(machine.Close(*fd));
    return {OpenStatus::kFileNotFound, nullptr, std::string("not a file but ") + what + in};
  }
  return {OpenStatus::kOk, std::make_unique<DataFile>(*fd), {}};
}

void MachineHost::PortOut(std::uint16_t port, std::uint8_t value) { card_.Out(port, value); }

std::uint8_t MachineHost::PortIn(std::uint16_t port) { return card_.In(port); }

}  // namespace veltribo
