#pragma once

#include <string>
#include <string_view>

namespace leafturn::host {

class TerminfoEntry;

// The delay marks of terminfo strings ("$<5>", "$<2*>", "$<20/>"), sent the way tputs sends
// them: a delay is made of pad characters at the line's speed when the terminal needs it (no
// XON/XOFF flow control and a line at least as fast as its padding baud rate), always when the
// mark is mandatory ("/") or the string is the bell. Every other mark is left out; so is a delay
// on a terminal without a pad character, since the screen sends whole refreshes and never
// sleeps. A mark is never sent as text.
class TerminalPadding {
 public:
  struct Line {
    bool xonXoff = true;          // xon
    int paddingBaudRate = 0;      // pb; 0 when absent
    char padCharacter = '\0';     // pad
    bool noPadCharacter = false;  // npc
    int baudRate = 0;             // the line's output speed
  };

  TerminalPadding() = default;
  explicit TerminalPadding(Line line) : line_(line) {}
  // The terminal of `entry`, on `fd`.
  static TerminalPadding fromTerminfo(const TerminfoEntry& entry, int fd);

  // `capability` with each delay mark replaced by its pad characters or left out.
  std::string apply(std::string_view capability, bool always = false) const;

 private:
  std::string delay(int tenthsOfMs, bool mandatory, bool always) const;

  Line line_;
};

}  // namespace leafturn::host
