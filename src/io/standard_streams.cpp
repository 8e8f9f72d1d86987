#include "io/standard_streams.h"

#include <fcntl.h>

namespace veltribo {

bool HoldStandardStreams() {
  // open() takes the lowest free number: each closed one in turn.
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) < 0)
      return false;
  return true;
}

}  // namespace veltribo
