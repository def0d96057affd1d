#pragma once

namespace leafturn {

// How the host waits for the data of a file that may keep it waiting (a pipe, a FIFO, a terminal,
// a character device): together with the keyboard and the signals, so that neither a key nor a
// signal waits for the data.
class DataWait {
 public:
  virtual ~DataWait() = default;

  // Blocks until a read of `fd` would not wait (true), or until a key was typed or a signal
  // arrived first (false: the caller looks at them, then waits again).
  virtual bool waitForData(int fd) = 0;
};

}  // namespace leafturn
