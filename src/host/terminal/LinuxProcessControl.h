#pragma once

#include "devices/DataWait.h"
#include "devices/ProcessControl.h"
#include "devices/WriteWait.h"
#include "host/terminal/TerminalSession.h"

namespace leafturn::host {

// The pause, the looks at signals between the loads of a pass, the wait for a file's data and
// the wait for a printer port to take more, through the terminal session; a look that finds the
// terminal changed repaints the screen (none for a transcript).
class LinuxProcessControl final : public ProcessControl, public DataWait, public WriteWait {
 public:
  LinuxProcessControl(TerminalSession& session, TerminalSession::Observer* screen)
      : session_(session), screen_(screen) {}

  void pauseBriefly() override;
  void actOnSignals() override;
  bool waitForData(int fd) override { return session_.waitForData(fd); }
  End waitForRoom(int fd, std::chrono::milliseconds limit) override;

 private:
  TerminalSession& session_;
  TerminalSession::Observer* screen_;
};

}  // namespace leafturn::host
