#include "host/terminal/TerminalKeyboard.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

namespace leafturn::host {

using Wait = TerminalSession::Wait;

Key TerminalKeyboard::readKey() {
  for (;;) {
    if (breakPending_) {
      breakPending_ = false;
      return Key::breakKey();
    }
    if (pending_.empty()) {
      if (fill(-1) == Wait::Interrupt) return Key::breakKey();
      continue;
    }
    const KeyDecoder::Result result = decoder_.decode(pending_, false);
    if (result.outcome == KeyDecoder::Outcome::Found) return take(result);
    switch (fill(kSequenceWaitMs)) {
      case Wait::Ready:
        break;
      case Wait::Timeout:
        return take(decoder_.decode(pending_, true));
      case Wait::Interrupt:
        return Key::breakKey();
    }
  }
}

bool TerminalKeyboard::keyWaiting() {
  if (breakPending_ || !pending_.empty()) return true;
  switch (session_.waitForInput(fd_, 0)) {
    case Wait::Ready:
      return true;
    case Wait::Timeout:
      return false;
    case Wait::Interrupt:
      // The SIGINT is reported once; readKey() must still see it.
      breakPending_ = true;
      return true;
  }
  return false;
}

bool TerminalKeyboard::breakTyped() {
  if (breakPending_) return true;
  // Not through the session's wait: a pass is not a key wait, and its signals stay with it.
  for (pollfd ready{fd_, POLLIN, 0}; ::poll(&ready, 1, 0) == 1; ready.revents = 0) {
    if (!readChunk()) break;
  }
  std::string_view keys = pending_;
  while (!keys.empty()) {
    const KeyDecoder::Result result = decoder_.decode(keys, false);
    if (result.outcome == KeyDecoder::Outcome::Partial) break;
    if (result.key.kind == Key::Kind::Break) return true;
    keys.remove_prefix(result.length);
  }
  return false;
}

void TerminalKeyboard::discardTypeAhead() {
  session_.discardInput();
  pending_.clear();
}

// Waits up to `timeoutMs` for bytes and appends what can be read at once. A terminal that is gone
// (end of file, EIO, a hang-up) ends the program through the session; it is never polled again.
Wait TerminalKeyboard::fill(int timeoutMs) {
  const Wait wait = session_.waitForInput(fd_, timeoutMs);
  if (wait == Wait::Ready) readChunk();
  return wait;
}

// One read of what the terminal holds; false when nothing came.
bool TerminalKeyboard::readChunk() {
  std::array<char, kReadSize> chunk;
  const ssize_t count = ::read(fd_, chunk.data(), chunk.size());
  if (count > 0) {
    pending_.append(chunk.data(), static_cast<std::size_t>(count));
    return true;
  }
  if (count == 0 || (errno != EINTR && errno != EAGAIN)) session_.hangUp();
  return false;
}

Key TerminalKeyboard::take(const KeyDecoder::Result& result) {
  pending_.erase(0, result.length);
  return result.key;
}

}  // namespace leafturn::host
