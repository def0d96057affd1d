#include "host/terminal/TerminalSession.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

#include "devices/SessionEnded.h"
#include "host/terminal/TerminalCapabilities.h"
#include "host/tty/RawMode.h"

namespace leafturn::host {

namespace {

// Everything a signal handler touches: plain flags, a self-pipe and the prepared restore bytes,
// so that the handlers stay async-signal-safe.
struct SignalState {
  int outputFd = 1;
  int wakeRead = -1;
  int wakeWrite = -1;
  RawMode rawMode{0, RawMode::Form::Keys};
  // Double-buffered so that a handler never sees the restore bytes half rebuilt.
  char restoreBytes[2][512] = {};
  std::size_t restoreLength[2] = {};
  std::atomic<int> restoreCurrent{0};
  std::atomic<bool> taken{false};
  volatile std::sig_atomic_t waiting = 0;
  volatile std::sig_atomic_t interrupted = 0;
  volatile std::sig_atomic_t ended = 0;  // the ending signal that arrived, 0 for none
  volatile std::sig_atomic_t continued = 0;
  volatile std::sig_atomic_t resumed = 0;  // continued after a stop of our own
  volatile std::sig_atomic_t resized = 0;
};

SignalState state;

// Every signal whose default action ends the process without a crash; the real-time signals
// too (below).
constexpr int kEndSignals[] = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM,
                               SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR,  SIGSTKFLT, SIGIO};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

void restoreNow() {
  if (!state.taken.exchange(false)) return;
  const int current = state.restoreCurrent.load();
  const char* bytes = state.restoreBytes[current];
  std::size_t left = state.restoreLength[current];
  while (left > 0) {
    const ssize_t written = ::write(state.outputFd, bytes, left);
    if (written <= 0 && errno != EINTR) break;
    if (written > 0) {
      bytes += written;
      left -= static_cast<std::size_t>(written);
    }
  }
  state.rawMode.restore();
}

void wake() {
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t ignored = ::write(state.wakeWrite, &byte, 1);
  errno = savedErrno;
}

void install(int signal, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

// Only flags are set: every wait, and a pass between its lines, looks at them and ends the
// session, so that the open print job is cancelled first. A second ending signal before anyone
// has looked means the program is stuck where nothing looks (a scheduler that does not answer):
// the terminal is put back and the signal ends the process at once, as it would have by default.
void onEnd(int signal) {
  if (state.waiting && signal == SIGINT) {
    state.interrupted = 1;
  } else if (state.ended == 0) {
    state.ended = signal;
  } else {
    restoreNow();
    endProcessBySignal(signal);
  }
  wake();
}

void onCrash(int signal) {
  restoreNow();
  // The handler was reset on entry; the signal stays blocked until the handler returns, and then
  // its default action ends the process.
  raise(signal);
}

void onStop(int) {
  const int savedErrno = errno;
  restoreNow();
  install(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  // Here again after SIGCONT.
  install(SIGTSTP, onStop, SA_RESTART);
  state.resumed = 1;
  state.continued = 1;
  wake();
  errno = savedErrno;
}

void onContinue(int) {
  state.continued = 1;
  wake();
}

void onResize(int) {
  state.resized = 1;
  wake();
}

void installHandlers() {
  for (int signal : kEndSignals) install(signal, onEnd, SA_RESTART);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) install(signal, onEnd, SA_RESTART);
  for (int signal : kCrashSignals) install(signal, onCrash, SA_RESETHAND);
  install(SIGTSTP, onStop, SA_RESTART);
  install(SIGCONT, onContinue, SA_RESTART);
  install(SIGWINCH, onResize, SA_RESTART);
  install(SIGPIPE, SIG_IGN);
}

void removeHandlers() {
  for (int signal : kEndSignals) install(signal, SIG_DFL);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) install(signal, SIG_DFL);
  for (int signal : kCrashSignals) install(signal, SIG_DFL);
  for (int signal : {SIGTSTP, SIGCONT, SIGWINCH, SIGPIPE}) install(signal, SIG_DFL);
}

void drainWakePipe() {
  char bytes[64];
  while (::read(state.wakeRead, bytes, sizeof bytes) > 0) {
  }
}

int millisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Leaves the waiting state on every way out of a wait.
struct WaitingScope {
  WaitingScope() { state.waiting = 1; }
  ~WaitingScope() { state.waiting = 0; }
};

// The session ends; by the ending signal, when one arrived, else by `otherwise` (0: none).
[[noreturn]] void endSession(int otherwise = 0) {
  throw SessionEnded{.status = 0, .message = {}, .signal = state.ended ? state.ended : otherwise};
}

}  // namespace

// The signal's default action, now: a handler's own signal is blocked until it returns, so it
// is unblocked first. Only async-signal-safe calls.
void endProcessBySignal(int signal) {
  install(signal, SIG_DFL);
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, signal);
  sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
  raise(signal);
  _exit(128 + signal);  // the status a shell would show, should the raise ever return
}

TerminalSession::TerminalSession(const TerminalCapabilities& capabilities, int inputFd,
                                 int outputFd)
    : capabilities_(capabilities), inputFd_(inputFd), outputFd_(outputFd) {
  state.rawMode = RawMode(inputFd, RawMode::Form::Keys);
  state.taken = false;
  for (volatile std::sig_atomic_t* flag : {&state.waiting, &state.interrupted, &state.ended,
                                           &state.continued, &state.resumed, &state.resized}) {
    *flag = 0;
  }
  state.outputFd = outputFd;
  int wakePipe[2];
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    state.wakeRead = wakePipe[0];
    state.wakeWrite = wakePipe[1];
  }
  outputTerminal_ = isatty(outputFd) == 1;
  terminal_ = outputTerminal_ && isatty(inputFd) == 1;
  readSize();
  rebuildRestoreBytes();
  installHandlers();
  if (outputTerminal_) enterRawMode();
}

TerminalSession::~TerminalSession() {
  restore();
  removeHandlers();
  ::close(state.wakeRead);
  ::close(state.wakeWrite);
  state.wakeRead = state.wakeWrite = -1;
}

void TerminalSession::enterRawMode() {
  state.taken = true;
  if (terminal_) state.rawMode.enter();
  // The line-drawing set is designated once the terminal is taken: smacs alone shows plain
  // letters where the description asks for enacs first.
  const std::string start = capabilities_.get(Capability::EnableAltCharset) +
                            (terminal_ ? capabilities_.get(Capability::KeypadXmit) : std::string());
  if (!start.empty()) {
    [[maybe_unused]] ssize_t ignored = ::write(outputFd_, start.data(), start.size());
  }
}

void TerminalSession::rebuildRestoreBytes() {
  std::string bytes;
  const std::string region = capabilities_.scrollRegion(1, size_.rows);
  if (!region.empty()) {
    // Setting the region homes the cursor; the cursor stays where the screen left it.
    bytes += capabilities_.get(Capability::SaveCursor) + region +
             capabilities_.get(Capability::RestoreCursor);
  }
  bytes += capabilities_.get(Capability::ExitAttributes);
  bytes += capabilities_.get(Capability::ExitAltCharset);
  bytes += capabilities_.get(Capability::CursorNormal);
  bytes += capabilities_.resetCursorStyle();
  if (terminal_) bytes += capabilities_.get(Capability::KeypadLocal);
  const int next = 1 - state.restoreCurrent.load();
  const std::size_t length = std::min(bytes.size(), sizeof state.restoreBytes[next]);
  std::memcpy(state.restoreBytes[next], bytes.data(), length);
  state.restoreLength[next] = length;
  state.restoreCurrent = next;
}

void TerminalSession::readSize() {
  winsize window{};
  if (ioctl(outputFd_, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 && window.ws_col > 0) {
    size_ = {window.ws_row, window.ws_col};
  }
}

TerminalSession::Wait TerminalSession::waitForInput(int fd, int timeoutMs) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  WaitingScope waiting;
  while (true) {
    if (takeSignals() && observer_ != nullptr) observer_->repaint();
    if (state.interrupted) {
      state.interrupted = 0;
      return Wait::Interrupt;
    }
    if (state.ended) endSession();
    pollfd fds[2] = {{fd, POLLIN, 0}, {state.wakeRead, POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeoutMs < 0 ? -1 : millisecondsLeft(deadline));
    if (ready < 0) continue;
    if (fds[1].revents != 0) drainWakePipe();
    if (fds[0].revents != 0) return Wait::Ready;
    if (ready == 0) return Wait::Timeout;
  }
}

void TerminalSession::discardInput() const {
  if (terminal_) tcflush(inputFd_, TCIFLUSH);
}

// The kernel marks the terminal hung up before it sends SIGHUP, so a read or write may see the
// hang-up first: the end is the same either way.
void TerminalSession::hangUp() {
  endSession(SIGHUP);
}

void TerminalSession::outputFailed(int error) {
  pollfd output{outputFd_, POLLOUT, 0};
  const bool hungUp = ::poll(&output, 1, 0) == 1 && (output.revents & POLLHUP) != 0;
  if (hungUp) hangUp();
  if (state.ended) endSession();
  throw SessionEnded{
      1, std::string("leafturn: cannot write to the terminal: ") + std::strerror(error)};
}

bool TerminalSession::isTerminal() const {
  return terminal_;
}

void TerminalSession::restore() {
  restoreNow();
}

bool TerminalSession::actOnSignals() {
  const bool changed = takeSignals();
  if (state.ended) endSession();
  return changed;
}

bool TerminalSession::waitForData(int fd) const {
  return waitBeside({fd, POLLIN, 0}, -1) == Wait::Ready;
}

TerminalSession::Wait TerminalSession::waitForRoom(int fd, int timeoutMs) const {
  return waitBeside({fd, POLLOUT, 0}, timeoutMs);
}

// Not a key wait: a SIGINT from outside ends the program here, as during the rest of a pass. A
// poll that fails but for a signal leaves the device's own read or write to report it.
TerminalSession::Wait TerminalSession::waitBeside(pollfd device, int timeoutMs) const {
  if (state.ended || state.continued || state.resized) return Wait::Interrupt;
  pollfd fds[3] = {device, {state.wakeRead, POLLIN, 0}, {terminal_ ? inputFd_ : -1, POLLIN, 0}};
  const int ready = ::poll(fds, 3, timeoutMs);
  if (ready < 0) return errno == EINTR ? Wait::Interrupt : Wait::Ready;
  if (fds[1].revents != 0) drainWakePipe();
  if (fds[0].revents != 0) return Wait::Ready;
  return ready == 0 ? Wait::Timeout : Wait::Interrupt;
}

bool TerminalSession::endingSignalArrived() noexcept {
  return state.ended != 0;
}

bool TerminalSession::takeSignals() {
  bool changed = false;
  if (state.continued) {
    state.continued = 0;
    if (outputTerminal_) enterRawMode();
    // What was typed while the program was stopped was meant for the shell, not as answers.
    if (state.resumed) discardInput();
    state.resumed = 0;
    changed = true;
  }
  if (state.resized) {
    state.resized = 0;
    changed = true;
  }
  if (!changed) return false;
  readSize();
  rebuildRestoreBytes();
  if (observer_ != nullptr) observer_->terminalChanged(size_);
  return true;
}

}  // namespace leafturn::host
