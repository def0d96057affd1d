#pragma once

#include "textio/ProcessControl.h"

namespace leafturn::host {

class TerminalScreen;
class TerminalSession;

// Ends the process through the terminal session, so that the terminal is always restored first;
// a transcript gets its unfinished last row before that.
class LinuxProcessControl final : public ProcessControl {
 public:
  LinuxProcessControl(TerminalSession& session, TerminalScreen& screen)
      : session_(session), screen_(screen) {}

  void pauseBriefly() override;
  [[noreturn]] void exitProcess(int status) override;
  void actOnSignals() override;

 private:
  TerminalSession& session_;
  TerminalScreen& screen_;
};

}  // namespace leafturn::host
