#include "host/printer/LpPortPrinter.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "host/printer/LpCondition.h"

namespace leafturn::host {

namespace {

// How often a port whose poll cannot tell is tried again: soon enough that a printer that has
// emptied its buffer waits for nothing that it could see.
constexpr std::chrono::milliseconds kRetry{20};

}  // namespace

LpPortPrinter::LpPortPrinter(std::string path, LpPortWait waiting)
    : path_(std::move(path)), waiting_(waiting) {}

LpPortPrinter::~LpPortPrinter() {
  close();
}

bool LpPortPrinter::open() {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) return false;
  // Without abort-on-error the driver retries a failing printer for ever. A node that is not a
  // parallel port refuses the request, which does not matter to it.
  ::ioctl(fd_, LPABORT, 1);
  stalledSince_.reset();
  return true;
}

// One write(2) for the whole run where the driver takes it; the rest of a short write is tried
// again, a port that is full ends the write for the wait, and a write that fails gives the
// port's condition.
PrinterWrite LpPortPrinter::write(std::span<const std::uint8_t> bytes, TextEncoding) {
  PrinterWrite written;
  const bool afterRoom = std::exchange(roomSaid_, false);
  while (written.accepted < bytes.size()) {
    ssize_t count = ::write(fd_, bytes.data() + written.accepted, bytes.size() - written.accepted);
    if (count > 0) {
      written.accepted += static_cast<std::size_t>(count);
      stalledSince_.reset();
    } else if (count < 0 && errno == EINTR) {
      continue;  // a signal is no printer condition
    } else if (count < 0 && errno == EAGAIN) {
      written.condition = stalled(afterRoom && written.accepted == 0);
      break;
    } else {
      written.condition = lpCondition(portStatus(), count < 0 ? errno : 0);
      break;
    }
  }
  return written;
}

// The port takes nothing now: full for the moment, or, once it has taken nothing for the
// timeout, a printer that is not on line (the next write has the whole timeout again).
std::optional<PrinterCondition> LpPortPrinter::stalled(bool despiteRoom) {
  // The parallel port's driver cannot be polled: its poll says room whatever the printer does.
  if (despiteRoom) pollLies_ = true;
  const Clock::time_point now = Clock::now();
  if (!stalledSince_) stalledSince_ = now;
  if (now - *stalledSince_ < waiting_.timeout) return std::nullopt;
  stalledSince_.reset();
  return PrinterCondition::WriteFault;
}

bool LpPortPrinter::waitForRoom() {
  if (!stalledSince_) return true;
  const auto left = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 *stalledSince_ + waiting_.timeout - Clock::now()),
                             std::chrono::milliseconds{0});
  const WriteWait::End end =
      pollLies_ ? waitUntil(-1, std::min(left, kRetry)) : waitUntil(fd_, left);
  roomSaid_ = end == WriteWait::End::Room;
  return end != WriteWait::End::LookFirst;
}

WriteWait::End LpPortPrinter::waitUntil(int fd, std::chrono::milliseconds limit) const {
  if (waiting_.wait) return waiting_.wait->waitForRoom(fd, limit);
  pollfd port{fd, POLLOUT, 0};
  return ::poll(&port, 1, static_cast<int>(limit.count())) == 0 ? WriteWait::End::TimedOut
                                                                : WriteWait::End::Room;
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
