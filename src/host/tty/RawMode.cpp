#include "host/tty/RawMode.h"

#include <unistd.h>

namespace leafturn::host {

namespace {

// A signalling Ctrl-C would make the kernel flush the keys typed just before it, and its signal
// could overtake them, while in the byte stream it stays in order behind them.
termios keysForm(termios mode) {
  mode.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  mode.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  mode.c_lflag |= ISIG;
  mode.c_cflag = (mode.c_cflag & ~(CSIZE | PARENB)) | CS8;
  mode.c_cc[VINTR] = _POSIX_VDISABLE;
  mode.c_cc[VQUIT] = _POSIX_VDISABLE;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

}  // namespace

bool RawMode::enter() {
  if (!haveSaved_) {
    if (tcgetattr(fd_, &saved_) != 0) return false;
    haveSaved_ = true;
  }
  termios raw = saved_;
  if (form_ == Form::Keys) {
    raw = keysForm(raw);
  } else {
    cfmakeraw(&raw);
  }
  tcsetattr(fd_, form_ == Form::Keys ? TCSADRAIN : TCSANOW, &raw);
  return true;
}

void RawMode::restore() const {
  if (haveSaved_) tcsetattr(fd_, form_ == Form::Keys ? TCSADRAIN : TCSANOW, &saved_);
}

}  // namespace leafturn::host
