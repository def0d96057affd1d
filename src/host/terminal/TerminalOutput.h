#pragma once

#include <string_view>

namespace leafturn::host {

class TerminalSession;

// Where the screen's bytes go: each call is one write to the terminal.
class TerminalOutput {
 public:
  virtual ~TerminalOutput() = default;
  virtual void write(std::string_view bytes) = 0;
};

// Standard output. A write that fails (a terminal or pipe gone away, a full device) ends the
// program through the session: nothing could be shown any more.
class TerminalFdOutput final : public TerminalOutput {
 public:
  TerminalFdOutput(int fd, TerminalSession& session) : fd_(fd), session_(session) {}
  void write(std::string_view bytes) override;

 private:
  int fd_;
  TerminalSession& session_;
};

}  // namespace leafturn::host
