#pragma once

#include <chrono>

namespace leafturn {

// How the host waits for a device that may keep a write waiting (a printer port that takes no
// data): together with the keyboard and the signals, so that neither a key nor a signal waits
// for the device, and for no longer than the device's own limit.
class WriteWait {
 public:
  enum class End {
    Room,      // a write of `fd` would not wait, or would report what is wrong with it
    TimedOut,  // `limit` passed with no room
    LookFirst  // a key was typed or a signal arrived first: the caller looks, then waits again
  };

  virtual ~WriteWait() = default;

  // Blocks until a write of `fd` would not wait or `limit` passes; a negative `fd` waits for
  // the keyboard and the signals alone.
  virtual End waitForRoom(int fd, std::chrono::milliseconds limit) = 0;
};

}  // namespace leafturn
