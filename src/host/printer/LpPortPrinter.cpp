#include "host/printer/LpPortPrinter.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "host/printer/LpCondition.h"

namespace leafturn::host {

LpPortPrinter::LpPortPrinter(std::string path) : path_(std::move(path)) {}

LpPortPrinter::~LpPortPrinter() {
  close();
}

bool LpPortPrinter::open() {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) return false;
  // Without abort-on-error the driver retries a failing printer for ever. A node that is not a
  // parallel port refuses the request, which does not matter to it.
  ::ioctl(fd_, LPABORT, 1);
  return true;
}

// One write(2) for the whole run where the driver takes it; the rest of a short write is tried
// again, and a write that takes nothing gives the port's condition.
PrinterWrite LpPortPrinter::write(std::span<const std::uint8_t> bytes, TextEncoding) {
  PrinterWrite written;
  while (written.accepted < bytes.size()) {
    ssize_t count = ::write(fd_, bytes.data() + written.accepted, bytes.size() - written.accepted);
    if (count > 0) {
      written.accepted += static_cast<std::size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;  // a signal is no printer condition
    } else {
      written.condition = lpCondition(portStatus(), count < 0 ? errno : 0);
      break;
    }
  }
  return written;
}

void LpPortPrinter::close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

std::optional<std::uint8_t> LpPortPrinter::portStatus() const {
  int status = 0;
  if (::ioctl(fd_, LPGETSTATUS, &status) < 0) return std::nullopt;
  return static_cast<std::uint8_t>(status);
}

}  // namespace leafturn::host
