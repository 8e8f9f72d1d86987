/*
 * Stands between the code under test and the operating system, so a test can see which file calls
 * were made and choose how they go wrong. Each override passes its call's name to Note, which runs
 * a waiting hook, lists the call and decides its outcome; Or then either returns that error or
 * forwards the call to the system's machine. Fail, Refuse and Before set up what Note looks for,
 * and one mutex guards these settings and the list. The names given to them must match the strings
 * in the overrides exactly, as a name that matches none has no effect.
 */
#pragma once

#include <functional>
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
  // Calls are forwarded to what SystemMachine() returns, not to old_, so when one watcher is set
  // up inside another, the outer one notes nothing until the inner one ends.
  WatchedMachine() : inner_(SystemMachine()), old_(SwapMachine(this)) {}
  // Puts back what the constructor displaced, so nested watchers must end in the reverse order of
  // their making. Where that was the system's machine, nullptr is passed in place of its address.
  ~WatchedMachine() override { SwapMachine(old_ == &inner_ ? nullptr : old_); }
  // SwapMachine was given this object's address, and a copy's destructor would swap the old
  // machine in a second time.
  WatchedMachine(const WatchedMachine&) = delete;
  WatchedMachine& operator=(const WatchedMachine&) = delete;

  // The n-th call (from 1) of that name, and every one after it, fails with errnum.
  void Fail(std::string name, int nth, int errnum) {
    std::lock_guard lock(mutex_);
    fail_ = {std::move(name), nth, errnum};
    // Counting starts afresh, so calls made before Fail do not count towards nth. A second Fail
    // replaces the first.
    seen_ = 0;
  }
  // Every call of that name fails with errnum, beside the one Fail chose (a
  // system without a call: "create-unnamed" refused with EOPNOTSUPP).
  void Refuse(std::string name, int errnum) {
    std::lock_guard lock(mutex_);
    // Holds one name at a time: a later Refuse lifts the earlier one.
    refused_ = {std::move(name), 1, errnum};
  }
  // `hook` runs once, just before the first call of that name (a test's
  // signal in the middle of a commit).
  void Before(std::string name, std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    hook_ = {std::move(name), std::move(hook)};
  }
  // Returns a copy made under the lock, so a test can walk through it while other threads go on
  // making calls. Calls that were made to fail are listed too.
  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

  Result<int> Open(const std::string& path, OpenFor how) override {
    return Or(Note("open"), [&] { return inner_.Open(path, how); });
  }
  Result<std::size_t> Read(int fd, void* buffer, std::size_t size) override {
    return Or(Note("read"), [&] { return inner_.Read(fd, buffer, size); });
  }
  Result<std::size_t> Write(int fd, const void* bytes, std::size_t size) override {
    return Or(Note("write"), [&] { return inner_.Write(fd, bytes, size); });
  }
  Result<std::size_t> WriteAt(int fd, const void* bytes, std::size_t size,
                              std::uint64_t offset) override {
    return Or(Note("write-at"), [&] { return inner_.WriteAt(fd, bytes, size, offset); });
  }
  Status Sync(int fd) override {
    return Or(Note("sync"), [&] { return inner_.Sync(fd); });
  }
  Status Close(int fd) override {
    // The file is closed all the same, as a failing close(2) closes it.
    const Status noted = Note("close");
    // Or would skip the real call after a chosen failure and leave the descriptor open, so Close
    // does without it. If both fail, the chosen error is the one returned.
    const Status closed = inner_.Close(fd);
    return noted ? closed : noted;
  }
  Status WaitToRead(int fd, int ms) override {
    return Or(Note("wait"), [&] { return inner_.WaitToRead(fd, ms); });
  }
  Result<FileInfo> Stat(const std::string& path) override {
    return Or(Note("stat"), [&] { return inner_.Stat(path); });
  }
  Result<FileInfo> StatName(const std::string& path) override {
    return Or(Note("stat-name"), [&] { return inner_.StatName(path); });
  }
  Result<FileInfo> StatOpen(int fd) override {
    return Or(Note("stat-open"), [&] { return inner_.StatOpen(fd); });
  }
  Result<FileInfo::Type> KindOpen(int fd) override {
    return Or(Note("kind-open"), [&] { return inner_.KindOpen(fd); });
  }
  Result<std::string> RealPath(const std::string& path) override {
    return Or(Note("realpath"), [&] { return inner_.RealPath(path); });
  }
  Result<std::string> ReadLink(const std::string& path) override {
    return Or(Note("readlink"), [&] { return inner_.ReadLink(path); });
  }
  Result<std::string> CurrentFolder() override {
    return Or(Note("current-folder"), [&] { return inner_.CurrentFolder(); });
  }
  Status CanWriteIn(const std::string& folder) override {
    return Or(Note("can-write-in"), [&] { return inner_.CanWriteIn(folder); });
  }
  Result<std::uint64_t> WritablePosition(int fd) override {
    return Or(Note("position"), [&] { return inner_.WritablePosition(fd); });
  }
  Status CanReplace(const std::string& path, const FileInfo& file,
                    const FileInfo& folder) override {
    return Or(Note("can-replace"), [&] { return inner_.CanReplace(path, file, folder); });
  }
  bool NameFits(const std::string& name) override {
    // The answer is a bool, so a chosen failure shows as "does not fit" and its errnum is lost.
    return Note("name-fits") && inner_.NameFits(name);
  }
  Status KeepOwner(int fd, const FileInfo& old) override {
    return Or(Note("keep-owner"), [&] { return inner_.KeepOwner(fd, old); });
  }
  Result<int> OpenFolder(const std::string& path) override {
    return Or(Note("open-folder"), [&] { return inner_.OpenFolder(path); });
  }
  Result<int> CreateIn(int folder, const std::string& name) override {
    return Or(Note("create"), [&] { return inner_.CreateIn(folder, name); });
  }
  Status ReplaceIn(int folder, const std::string& from, const std::string& to) override {
    return Or(Note("replace"), [&] { return inner_.ReplaceIn(folder, from, to); });
  }
  Status LinkIn(int folder, const std::string& existing, const std::string& name) override {
    return Or(Note("link"), [&] { return inner_.LinkIn(folder, existing, name); });
  }
  Status RemoveIn(int folder, const std::string& name) override {
    return Or(Note("remove"), [&] { return inner_.RemoveIn(folder, name); });
  }
  Status MakeFolder(const std::string& path, unsigned mode) override {
    return Or(Note("make-folder"), [&] { return inner_.MakeFolder(path, mode); });
  }
  Result<std::vector<std::string>> ListFolder(const std::string& path) override {
    return Or(Note("list-folder"), [&] { return inner_.ListFolder(path); });
  }
  Result<int> CreateUnnamedIn(int folder) override {
    return Or(Note("create-unnamed"), [&] { return inner_.CreateUnnamedIn(folder); });
  }
  Status NameIn(int folder, int fd, const std::string& name) override {
    return Or(Note("name"), [&] { return inner_.NameIn(folder, fd, name); });
  }
  Result<std::vector<std::string>> ListIn(int folder) override {
    return Or(Note("list"), [&] { return inner_.ListIn(folder); });
  }
  Status RemoveLeftIn(int folder, const std::string& name, unsigned process) override {
    return Or(Note("remove-left"), [&] { return inner_.RemoveLeftIn(folder, name, process); });
  }

 private:
  struct Failing {
    std::string name;
    int nth = 0;
    int errnum = 0;
  };
  // The chosen failure when this call is to fail.
  Status Note(const char* name) {
    std::function<void()> hook;
    {
      std::lock_guard lock(mutex_);
      // The hook is taken out before it runs, so it runs once even if it makes the same call
      // itself, and it may set a new hook with Before.
      if (hook_.first == name) hook = std::exchange(hook_, {}).second;
    }
    // Runs with the mutex released, since the hook may call this machine or Fail, which lock it
    // again. Calls the hook makes are listed ahead of the one that set it off, and a Fail made in
    // it can already hit that call.
    if (hook) hook();
    std::lock_guard lock(mutex_);
    calls_.push_back(name);
    // Looked at before fail_, so a refused call does not advance seen_.
    if (refused_.name == name) return Error::FromErrno(refused_.errnum);
    // seen_ goes up only when the name matches. After Fail("write", 3, ENOSPC), the first two
    // writes give 1 and 2, both below 3, and pass; the third gives 3 and fails, as do all later
    // ones.
    if (fail_.name != name || ++seen_ < fail_.nth) return {};
    return Error::FromErrno(fail_.errnum);
  }
  // Serves both Status and Result calls by taking its return type from the call itself. After a
  // chosen failure the call is not run at all, so a failed write writes nothing. Note has released
  // the mutex by then, so a long wait in one thread does not hold up the others.
  template <typename Call>
  static auto Or(const Status& noted, Call call) -> decltype(call()) {
    if (!noted) return noted.error();
    return call();
  }

  Machine& inner_;
  Machine* old_;
  // Mutable so that the const calls() can lock it.
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  Failing fail_;
  Failing refused_;
  int seen_ = 0;
  // An empty name means no hook is waiting, as no override passes an empty name to Note.
  std::pair<std::string, std::function<void()>> hook_;
};

}  // namespace veltribo::testing
