#pragma once

#include "textio/ProcessControl.h"

namespace leafturn::host {

class TerminalScreen;
class TerminalSession;

// The pause and the looks at signals between the lines of a pass, through the terminal session;
// a look that finds the terminal changed repaints the screen.
class LinuxProcessControl final : public ProcessControl {
 public:
  LinuxProcessControl(TerminalSession& session, TerminalScreen& screen)
      : session_(session), screen_(screen) {}

  void pauseBriefly() override;
  void actOnSignals() override;

 private:
  TerminalSession& session_;
  TerminalScreen& screen_;
};

}  // namespace leafturn::host
