/*
 * Builds the terminal objects around standard input and output and takes them down at the end of
 * the run. The capabilities are shared by the session, glyphs and screen. Both finish() overloads
 * restore the session and hand back the exit status.
 */
#include "host/Terminal.h"

#include <unistd.h>

#include <string>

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

int Terminal::finish(int status) {
  screen_.finishTranscript();
  session_.restore();
  return status;
}

int Terminal::finish(const SessionEnded& ended) {
  // Restoring comes first, so that the message is written to the terminal after the session has
  // given it back. A failed write changes nothing about the status returned.
  session_.restore();
  if (!ended.message.empty()) {
    const std::string line = ended.message + "\n";
    [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
  }
  return ended.status;
}

}  // namespace leafturn::host
