/*
 * Writes all the bytes it is given, carrying on after partial writes and interruptions, and
 * reports other failures to the session.
 */
#include "host/terminal/TerminalOutput.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "host/terminal/TerminalSession.h"

namespace leafturn::host {

void TerminalFdOutput::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      // A non-blocking descriptor that is full is waited for without a time limit, instead of
      // retrying in a busy loop.
      pollfd ready{fd_, POLLOUT, 0};
      ::poll(&ready, 1, -1);
    } else if (written == 0 || errno != EINTR) {
      session_.outputFailed(written == 0 ? EIO : errno);
    }
  }
}

}  // namespace leafturn::host
