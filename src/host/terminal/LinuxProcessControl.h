#pragma once

#include "devices/DataWait.h"
#include "devices/ProcessControl.h"
#include "host/terminal/TerminalSession.h"

namespace leafturn::host {

// The pause, the looks at signals between the lines of a pass and the wait for a file's data,
// through the terminal session; a look that finds the terminal changed repaints the screen (none
// for a transcript).
class LinuxProcessControl final : public ProcessControl, public DataWait {
 public:
  LinuxProcessControl(TerminalSession& session, TerminalSession::Observer* screen)
      : session_(session), screen_(screen) {}

  void pauseBriefly() override;
  void actOnSignals() override;
  bool waitForData(int fd) override { return session_.waitForData(fd); }

 private:
  TerminalSession& session_;
  TerminalSession::Observer* screen_;
};

}  // namespace leafturn::host
