#pragma once

#include <termios.h>

namespace leafturn::host {

// A terminal's modes, saved the first time it is put in a raw form and given back on restore.
class RawMode {
 public:
  enum class Form {
    // The program's own keyboard: keys arrive one by one and unchanged, Ctrl-Z still signals,
    // Ctrl-C and Ctrl-\ are keys. Changes wait until what was written has gone out.
    Keys,
    // A device read as a file: every byte as it comes, nothing signals.
    Bytes,
  };

  constexpr RawMode(int fd, Form form) : fd_(fd), form_(form) {}

  // Puts the terminal in the raw form of the modes it had when first entered; false when `fd`
  // is not a terminal.
  bool enter();
  // Gives the saved modes back, when there are any. Only one system call: safe in a signal
  // handler.
  void restore() const;

 private:
  int fd_;
  Form form_;
  termios saved_{};
  bool haveSaved_ = false;
};

}  // namespace leafturn::host
