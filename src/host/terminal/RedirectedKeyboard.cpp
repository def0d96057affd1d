#include "host/terminal/RedirectedKeyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace leafturn::host {

namespace {

constexpr unsigned char kCr = 0x0D;
constexpr unsigned char kLf = 0x0A;
constexpr unsigned char kCtrlC = 0x03;

Key keyOf(unsigned char byte) {
  switch (byte) {
    case kCr:
    case kLf:
      return Key::character(kCr);
    case kCtrlC:
      return Key::breakKey();
    // A key code is never 0; a NUL in the input is a key the editor does not know.
    case 0x00:
      return Key::extendedKey(ExtendedKey::Other);
    default:
      return Key::character(byte);
  }
}

}  // namespace

Key RedirectedKeyboard::readKey() {
  for (;;) {
    if (next_ == end_ && !fill()) return Key::endOfInput();
    const unsigned char byte = buffer_[next_++];
    const bool lineFeedOfPair = afterReturn_ && byte == kLf;
    afterReturn_ = byte == kCr;
    if (!lineFeedOfPair) return keyOf(byte);
  }
}

bool RedirectedKeyboard::keyWaiting() {
  for (;;) {
    skipLineFeedAfterReturn();
    if (next_ < end_ || ended_) return true;
    if (!readable()) return false;
    // Readable now, so this read does not block; it may bring only the LF of a pair.
    fill();
  }
}

// Reads what is there, blocking until something is. False at the end of the input; an input
// that cannot be read (a directory, a device error) ends there too.
bool RedirectedKeyboard::fill() {
  if (ended_) return false;
  ssize_t count;
  do {
    count = ::read(fd_, buffer_.data(), buffer_.size());
  } while (count < 0 && errno == EINTR);
  if (count <= 0) {
    ended_ = true;
    return false;
  }
  next_ = 0;
  end_ = static_cast<std::size_t>(count);
  return true;
}

void RedirectedKeyboard::skipLineFeedAfterReturn() {
  if (afterReturn_ && next_ < end_) {
    if (buffer_[next_] == kLf) ++next_;
    afterReturn_ = false;
  }
}

bool RedirectedKeyboard::readable() const {
  pollfd entry{fd_, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&entry, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

}  // namespace leafturn::host
