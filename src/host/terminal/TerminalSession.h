#pragma once

#include <poll.h>

#include "host/terminal/TerminalSize.h"

namespace leafturn::host {

// Ends the process by `signal` with its default action, as it would have ended without the
// program's handler, so that a shell or a service manager sees what ended it.
[[noreturn]] void endProcessBySignal(int signal);

class TerminalCapabilities;

// The process's hold on its terminal for the whole run: raw mode on standard input, keypad mode,
// the signal handlers, and the one routine that puts everything back. Only one exists at a time,
// because signal handlers reach it through process-wide state.
class TerminalSession {
 public:
  enum class Wait { Ready, Timeout, Interrupt };

  // What the screen does when the terminal has to be drawn afresh (after SIGCONT or SIGWINCH).
  class Observer {
   public:
    virtual ~Observer() = default;
    // Whatever the terminal showed is gone or has moved; the next paint is a full one.
    virtual void terminalChanged(TerminalSize size) = 0;
    // Paint the last image now (a key wait is in progress, no refresh will come by itself).
    virtual void repaint() = 0;
  };

  // Takes the terminal over when `inputFd` and `outputFd` both are one: raw mode, keypad mode.
  // The signal handlers are installed in every case, so that an end by signal restores.
  explicit TerminalSession(const TerminalCapabilities& capabilities, int inputFd = 0,
                           int outputFd = 1);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Blocks until `fd` is readable or `timeoutMs` passes (-1: no limit). While it waits it acts on
  // the signals that arrived: SIGTSTP (restore, stop, on SIGCONT raw again and a full redraw),
  // SIGWINCH (new size, redraw), an ending signal (throws SessionEnded). Interrupt: a SIGINT
  // arrived (outside a key wait SIGINT is an ending signal like the others). A hung-up `fd` counts
  // as readable: the read that follows reports it.
  Wait waitForInput(int fd, int timeoutMs);
  void discardInput() const;  // tcflush of the terminal's pending input
  // The terminal went away: throws SessionEnded, which ends by SIGHUP, as a hang-up does.
  [[noreturn]] void hangUp();
  // A write to the standard output failed with `error`: throws SessionEnded, status 1 with a
  // message for the standard error, or by SIGHUP when the terminal has hung up.
  [[noreturn]] void outputFailed(int error);
  bool isTerminal() const;  // stdin and stdout are a terminal

  // Puts the terminal back as it was found (termios, scrolling region, attributes, cursor
  // visibility and shape, keypad mode). Idempotent; the only way out of raw mode.
  void restore();

  // Acts on SIGCONT (raw mode again, what was typed meanwhile dropped) and SIGWINCH (new size) if
  // they arrived, telling the observer; true when the screen must be drawn afresh. An ending
  // signal that arrived throws SessionEnded, which names it.
  bool actOnSignals();
  // Blocks until `fd` has data, its end or a failure to report (true), or until a key is typed on
  // the terminal or a signal arrives (false: act on the signals and look at the keys, then wait
  // again). Acts on nothing itself.
  bool waitForData(int fd) const;
  // Blocks until a write of `fd` would not wait or report a failure (Ready), until `timeoutMs`
  // passes (Timeout), or until a key is typed or a signal arrives (Interrupt: act and look, then
  // wait again). A negative `fd` waits for the keys and the signals alone. Acts on nothing.
  Wait waitForRoom(int fd, int timeoutMs) const;
  // An ending signal arrived that nothing has acted on yet; safe anywhere, a library's callback
  // too.
  static bool endingSignalArrived() noexcept;
  void setObserver(Observer* observer) { observer_ = observer; }
  TerminalSize size() const { return size_; }
  // Standard output is a terminal: escape sequences may be sent.
  bool outputIsTerminal() const { return outputTerminal_; }

 private:
  bool takeSignals();
  Wait waitBeside(pollfd device, int timeoutMs) const;
  void enterRawMode();
  void rebuildRestoreBytes();
  void readSize();

  const TerminalCapabilities& capabilities_;
  Observer* observer_ = nullptr;
  int inputFd_;
  int outputFd_;
  TerminalSize size_;
  bool outputTerminal_ = false;
  bool terminal_ = false;
};

}  // namespace leafturn::host
