#include "host/LpPortPrinter.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "host/LpCondition.h"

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

std::optional<PrinterCondition> LpPortPrinter::write(std::uint8_t byte) {
  ssize_t written;
  do {
    written = ::write(fd_, &byte, 1);
  } while (written < 0 && errno == EINTR);  // a signal is no printer condition
  if (written == 1) return std::nullopt;
  int error = written < 0 ? errno : 0;
  return lpCondition(portStatus(), error);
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
