/*
 * Builds the terminal parts on the standard descriptors and picks one of two screens. The
 * constructor derives the abilities, keys and glyphs from one terminfo entry, opens the session
 * with them, and makes the drawing screen or the transcript on top. The two finish() functions
 * undo the session's changes and hand back the exit status.
 */
#include "host/terminal/Terminal.h"

#include <unistd.h>

#include <string>

namespace leafturn::host {

namespace {

// terminfo is read only for a terminal; a transcript needs neither its capabilities nor its keys.
TerminfoEntry entryOfStandardOutput() {
  return isatty(STDOUT_FILENO) == 1 ? TerminfoEntry::load(STDOUT_FILENO) : TerminfoEntry();
}

}  // namespace

// Members are initialized in declaration order, so transcript_ can test terminalScreen_, and
// output_ gets a session that already exists. They are destroyed in reverse, so the screen can
// still unregister from session_.
Terminal::Terminal()
    : terminfo_(entryOfStandardOutput()),
      capabilities_(TerminalCapabilities::fromTerminfo(terminfo_, STDOUT_FILENO)),
      keySequences_(KeySequences::forTerminfo(terminfo_)),
      session_(capabilities_, STDIN_FILENO, STDOUT_FILENO),
      glyphs_(TerminalGlyphs::forLocale(capabilities_)),
      output_(STDOUT_FILENO, session_),
      terminalScreen_(session_.outputIsTerminal() && capabilities_.has(Capability::CursorAddress)
                          ? std::make_unique<TerminalScreen>(capabilities_, glyphs_, output_,
                                                             session_.size(), &session_)
                          : nullptr),
      transcript_(terminalScreen_
                      ? nullptr
                      : std::make_unique<TranscriptScreen>(
                            output_, &session_, session_.outputIsTerminal() ? &glyphs_ : nullptr)),
      processControl_(session_, terminalScreen_.get()) {}

ScreenDevice& Terminal::screen() {
  if (terminalScreen_) return *terminalScreen_;
  return *transcript_;
}

int Terminal::finish(int status) {
  if (transcript_) transcript_->finish();
  // The transcript's last row goes out before the terminal is put back.
  session_.restore();
  return status;
}

int Terminal::finish(const SessionEnded& ended) {
  session_.restore();
  if (!ended.message.empty()) {
    const std::string line = ended.message + "\n";
    [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
  }
  return ended.status;
}

}  // namespace leafturn::host
