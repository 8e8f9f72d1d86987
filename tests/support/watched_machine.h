#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "io/machine.h"

namespace veltribo::testing {

// The system's machine, in place for as long as it lives, with every call
// noted by name ("open", "write", "sync", ...) and any chosen call made to fail.
class WatchedMachine final : public Machine {
 public:
  WatchedMachine() : inner_(SystemMachine()), old_(SwapMachine(this)) {}
  ~WatchedMachine() override { SwapMachine(old_ == &inner_ ? nullptr : old_); }
  WatchedMachine(const WatchedMachine&) = delete;
  WatchedMachine& operator=(const WatchedMachine&) = delete;

  // The n-th call (from 1) of that name, and every one after it, fails with errnum.
  void Fail(std::string name, int nth, int errnum) {
    std::lock_guard lock(mutex_);
    fail_ = {std::move(name), nth, errnum};
    seen_ = 0;
  }
  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

  int Open(const std::string& path, OpenFor how, Fault* fault) override {
    if (const Fault f = Note("open")) return *fault = f, -1;
    return inner_.Open(path, how, fault);
  }
  long Read(int fd, void* buffer, std::size_t size, Fault* fault) override {
    if (const Fault f = Note("read")) return *fault = f, -1;
    return inner_.Read(fd, buffer, size, fault);
  }
  long Write(int fd, const void* bytes, std::size_t size, Fault* fault) override {
    if (const Fault f = Note("write")) return *fault = f, -1;
    return inner_.Write(fd, bytes, size, fault);
  }
  long WriteAt(int fd, const void* bytes, std::size_t size, std::uint64_t offset,
               Fault* fault) override {
    if (const Fault f = Note("write-at")) return *fault = f, -1;
    return inner_.WriteAt(fd, bytes, size, offset, fault);
  }
  Fault Sync(int fd) override {
    return Or(Note("sync"), [&] { return inner_.Sync(fd); });
  }
  Fault Close(int fd) override {
    // The file is closed all the same, as a failing close(2) closes it.
    const Fault f = Note("close");
    const Fault closed = inner_.Close(fd);
    return f ? f : closed;
  }
  Fault WaitToRead(int fd, int ms) override {
    return Or(Note("wait"), [&] { return inner_.WaitToRead(fd, ms); });
  }
  Fault Stat(const std::string& path, FileInfo* info) override {
    return Or(Note("stat"), [&] { return inner_.Stat(path, info); });
  }
  Fault StatName(const std::string& path, FileInfo* info) override {
    return Or(Note("stat-name"), [&] { return inner_.StatName(path, info); });
  }
  Fault StatOpen(int fd, FileInfo* info) override {
    return Or(Note("stat-open"), [&] { return inner_.StatOpen(fd, info); });
  }
  Fault RealPath(const std::string& path, std::string* real) override {
    return Or(Note("realpath"), [&] { return inner_.RealPath(path, real); });
  }
  Fault ReadLink(const std::string& path, std::string* target) override {
    return Or(Note("readlink"), [&] { return inner_.ReadLink(path, target); });
  }
  Fault CanWriteIn(const std::string& folder) override {
    return Or(Note("can-write-in"), [&] { return inner_.CanWriteIn(folder); });
  }
  Fault WritablePosition(int fd, std::uint64_t* at) override {
    return Or(Note("position"), [&] { return inner_.WritablePosition(fd, at); });
  }
  Fault CanReplace(const std::string& path, const FileInfo& file,
                   const FileInfo& folder) override {
    return Or(Note("can-replace"), [&] { return inner_.CanReplace(path, file, folder); });
  }
  bool NameFits(const std::string& name) override {
    return !Note("name-fits") && inner_.NameFits(name);
  }
  Fault KeepOwner(int fd, const FileInfo& old) override {
    return Or(Note("keep-owner"), [&] { return inner_.KeepOwner(fd, old); });
  }
  Fault Replace(const std::string& from, const std::string& to) override {
    return Or(Note("replace"), [&] { return inner_.Replace(from, to); });
  }
  Fault Link(const std::string& existing, const std::string& name) override {
    return Or(Note("link"), [&] { return inner_.Link(existing, name); });
  }
  Fault Remove(const std::string& path) override {
    return Or(Note("remove"), [&] { return inner_.Remove(path); });
  }
  std::string Reason(const Fault& fault) override { return inner_.Reason(fault); }

 private:
  struct Failing {
    std::string name;
    int nth = 0;
    int errnum = 0;
  };
  Fault Note(const char* name) {
    std::lock_guard lock(mutex_);
    calls_.push_back(name);
    if (fail_.name != name || ++seen_ < fail_.nth) return {};
    return Fault{fail_.errnum, 0};
  }
  template <typename Call>
  static Fault Or(const Fault& failed, Call call) {
    return failed ? failed : call();
  }

  Machine& inner_;
  Machine* old_;
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  Failing fail_;
  int seen_ = 0;
};

}  // namespace veltribo::testing
