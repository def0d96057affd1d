#pragma once

#include <array>
#include <cstddef>

#include "devices/KeyboardDevice.h"

namespace leafturn::host {

// A standard input that is a file or a pipe: each byte is a key code as if typed. Linux files
// end their lines with LF, so a host line end (CR LF, CR or LF; CR LF counts once) is Enter;
// otherwise a piped file of answers would be one long entry.
class RedirectedKeyboard : public KeyboardDevice {
 public:
  explicit RedirectedKeyboard(int fd) : fd_(fd) {}

  // Key::endOfInput() at the end of the input and at every call after it.
  Key readKey() override;
  bool keyWaiting() override;
  // False: the rest of a piped file is read as answers when their questions come.
  bool breakTyped() override { return false; }
  // Nothing: the rest of a piped file of answers is not typed ahead, it is the next answers.
  void discardTypeAhead() override {}
  bool isConsole() const override { return false; }

 private:
  bool fill();
  void skipLineFeedAfterReturn();
  bool readable() const;

  int fd_;
  std::array<unsigned char, 4096> buffer_{};
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  bool afterReturn_ = false;
};

}  // namespace leafturn::host
