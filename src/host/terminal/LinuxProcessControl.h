#pragma once

#include "devices/ProcessControl.h"
#include "host/terminal/TerminalSession.h"

namespace leafturn::host {

// The pause and the looks at signals between the lines of a pass, through the terminal session;
// a look that finds the terminal changed repaints the screen (none for a transcript).
class LinuxProcessControl final : public ProcessControl {
 public:
  LinuxProcessControl(TerminalSession& session, TerminalSession::Observer* screen)
      : session_(session), screen_(screen) {}

  void pauseBriefly() override;
  void actOnSignals() override;

 private:
  TerminalSession& session_;
  TerminalSession::Observer* screen_;
};

}  // namespace leafturn::host
