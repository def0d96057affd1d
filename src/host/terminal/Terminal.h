#pragma once

#include <memory>

#include "devices/SessionEnded.h"
#include "host/terminal/KeySequences.h"
#include "host/terminal/LinuxProcessControl.h"
#include "host/terminal/TerminalCapabilities.h"
#include "host/terminal/TerminalGlyphs.h"
#include "host/terminal/TerminalOutput.h"
#include "host/terminal/TerminalScreen.h"
#include "host/terminal/TerminalSession.h"
#include "host/terminal/TerminfoEntry.h"
#include "host/terminal/TranscriptScreen.h"

namespace leafturn::host {

// The program's terminal on standard input and output, set up in the order its parts need:
// capabilities and key sequences from one terminfo entry, the session (raw mode, signals),
// the glyphs, the screen (a transcript when the output is not a terminal, or is one that cannot
// place the cursor: `dumb`, an unknown or unset TERM), the way out.
class Terminal {
 public:
  Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  TerminalSession& session() { return session_; }
  const KeySequences& keySequences() const { return keySequences_; }
  ScreenDevice& screen();
  ProcessControl& processControl() { return processControl_; }
  // The wait for a file's data that gives way to the keyboard and the signals.
  DataWait& dataWait() { return processControl_; }
  // The wait for a printer port to take more, which gives way to them too.
  WriteWait& writeWait() { return processControl_; }
  // The orderly end: a transcript gets its unfinished last row, the terminal is put back; the
  // exit status.
  int finish(int status);
  // The end of a session cut short: puts the terminal back, writes the message to the standard
  // error; the exit status.
  int finish(const SessionEnded& ended);

 private:
  TerminfoEntry terminfo_;
  TerminalCapabilities capabilities_;
  KeySequences keySequences_;
  TerminalSession session_;
  TerminalGlyphs glyphs_;
  TerminalFdOutput output_;
  std::unique_ptr<TerminalScreen> terminalScreen_;  // only one of the two exists
  std::unique_ptr<TranscriptScreen> transcript_;
  LinuxProcessControl processControl_;
};

}  // namespace leafturn::host
