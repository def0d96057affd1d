#pragma once

#include "textio/ProcessControl.h"

namespace leafturn::host {

class TerminalSession;

// Ends the process through the terminal session, so that the terminal is always restored first.
class LinuxProcessControl final : public ProcessControl {
 public:
  explicit LinuxProcessControl(TerminalSession& session) : session_(session) {}

  void pauseBriefly() override;
  [[noreturn]] void exitProcess(int status) override;

 private:
  TerminalSession& session_;
};

}  // namespace leafturn::host
