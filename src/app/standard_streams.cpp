#include "app/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace app {

namespace {

bool reopenedOnNull(int fd) {
#ifdef __EMSCRIPTEN__
  (void)fd;
  return false;  // a page always has all three
#else
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
  // open() gives the lowest free number, which is `fd` itself while the ones below it are open.
  const int got = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  if (got >= 0 && got != fd) {
    ::dup2(got, fd);
    ::close(got);
  }
  return true;
#endif
}

}  // namespace

StandardStreams openMissingStandardStreams() {
  StandardStreams s;
  s.inClosed = reopenedOnNull(STDIN_FILENO);
  s.outClosed = reopenedOnNull(STDOUT_FILENO);
  s.errClosed = reopenedOnNull(STDERR_FILENO);
  return s;
}

}  // namespace app
