#include "host/Terminal.h"

#include <unistd.h>

namespace leafturn::host {

namespace {

// terminfo is read only for a terminal; a transcript needs neither its capabilities nor its keys.
TerminalCapabilities capabilitiesOfStandardOutput() {
  return isatty(STDOUT_FILENO) == 1 ? TerminalCapabilities::fromTerminfo(STDOUT_FILENO)
                                    : TerminalCapabilities::ansi();
}

}  // namespace

Terminal::Terminal()
    : capabilities_(capabilitiesOfStandardOutput()),
      keySequences_(KeySequences::forLoadedTerminfo()),
      session_(capabilities_, STDIN_FILENO, STDOUT_FILENO),
      glyphs_(TerminalGlyphs::forLocale(capabilities_)),
      output_(STDOUT_FILENO, session_),
      screen_(capabilities_, glyphs_, output_, session_.outputIsTerminal(), session_.size(),
              &session_),
      processControl_(session_, screen_) {}

}  // namespace leafturn::host
