#include "host/terminal/LinuxProcessControl.h"

#include <algorithm>
#include <ctime>

namespace leafturn::host {

namespace {

constexpr long kPauseNanoseconds = 500'000'000;

}  // namespace

void LinuxProcessControl::pauseBriefly() {
  timespec left{0, kPauseNanoseconds};
  // A signal that interrupts the pause does not shorten it.
  while (nanosleep(&left, &left) != 0) {
  }
}

// No refresh comes by itself during a pass, so a redraw the terminal needs is made here.
void LinuxProcessControl::actOnSignals() {
  if (session_.actOnSignals() && screen_ != nullptr) screen_->repaint();
}

WriteWait::End LinuxProcessControl::waitForRoom(int fd, std::chrono::milliseconds limit) {
  const auto milliseconds = std::max<std::chrono::milliseconds::rep>(limit.count(), 0);
  switch (session_.waitForRoom(fd, static_cast<int>(milliseconds))) {
    case TerminalSession::Wait::Ready:
      return End::Room;
    case TerminalSession::Wait::Timeout:
      return End::TimedOut;
    case TerminalSession::Wait::Interrupt:
      break;
  }
  return End::LookFirst;
}

}  // namespace leafturn::host
