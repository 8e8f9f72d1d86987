#pragma once

#include <cstdio>

#ifdef _WIN32

namespace veltribo {

// SDL's devices on Windows say nothing on standard error.
class QuietStandardError {
 public:
  QuietStandardError() {}
};

}  // namespace veltribo

#else

#include <fcntl.h>
#include <unistd.h>

namespace veltribo {

// Libraries under SDL print their own complaints on standard error while they
// look for a device (ALSA for sound, Wayland for a display). A missing device
// is to cost the player one line, ours, so theirs go to /dev/null while this
// lives: only while SDL looks, before the game or any other thread runs.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace veltribo

#endif
