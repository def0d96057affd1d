/*
 * Starts the program on the slave side of a pseudo-terminal and drives it from the master side.
 * Output comes in through readOnce(), which keeps the raw bytes and feeds the same bytes to the
 * emulated screen; the waiting methods loop over it until their condition holds or time is up.
 * reap() collects the child once and sets status_, which tells the other methods that the program
 * has ended.
 */
#include "PtyHarness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <csignal>
#include <fstream>
#include <stdexcept>

namespace leafturn::testing {

namespace {

// Runs in the forked child. It leaves by _exit, so the exit handlers and buffered streams copied
// from the test process are not run a second time. Status 126 means the directory could not be
// entered, 127 that the program could not be started.
[[noreturn]] void runChild(const PtyOptions& options) {
  if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(126);
  setenv("TERM", "xterm-256color", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  // putenv keeps the pointer instead of copying, which works because the options live until execv.
  // Coming last, these entries can override TERM and LC_ALL.
  for (const std::string& entry : options.environment) putenv(const_cast<char*>(entry.c_str()));
  std::vector<char*> argv{const_cast<char*>(options.binary.c_str())};
  for (const std::string& argument : options.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  execv(options.binary.c_str(), argv.data());
  _exit(127);
}

int millisecondsUntil(PtyHarness::Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - PtyHarness::Clock::now());
  // Never negative, because poll would take a negative timeout as waiting without end.
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

PtyHarness::PtyHarness(PtyOptions options) : screen_(options.rows, options.columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    close(master_);
    // Makes the slave the child's controlling terminal and its standard input, output and error.
    if (login_tty(slave_) != 0) _exit(125);
    runChild(options);
  }
  // Programs started later from this process must not inherit either side of this terminal.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
}

PtyHarness::~PtyHarness() {
  // No status yet means the child was not collected. SIGKILL cannot be caught, so the blocking
  // wait that follows comes to an end.
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    reap(0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void PtyHarness::type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    // A write may take only part of the bytes, so the loop goes on with the rest; an error, as
    // after closeMaster(), drops them.
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool PtyHarness::readOnce(int timeoutMs) {
  if (master_ < 0) {
    // With no descriptors poll just sleeps, which keeps the waiting loops from spinning once the
    // master is closed.
    poll(nullptr, 0, timeoutMs);
    return false;
  }
  pollfd ready{master_, POLLIN, 0};
  if (poll(&ready, 1, timeoutMs) <= 0 || (ready.revents & POLLIN) == 0) return false;
  char buffer[4096];
  const ssize_t got = read(master_, buffer, sizeof buffer);
  if (got <= 0) return false;
  output_.append(buffer, static_cast<std::size_t>(got));
  screen_.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
  return true;
}

bool PtyHarness::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  while (!done()) {
    const int left = millisecondsUntil(deadline);
    if (left == 0) return false;
    // Slices of at most 50 ms let `done` be looked at again even when no output comes, and a quiet
    // slice is used to collect an ended child.
    if (!readOnce(std::min(left, 50))) reap(WNOHANG);
  }
  return true;
}

bool PtyHarness::waitForText(std::string_view text, std::chrono::milliseconds patience) {
  return waitUntil([&] { return screen_.screenText().find(text) != std::string::npos; }, patience);
}

bool PtyHarness::waitForRow(int row, std::string_view text, std::chrono::milliseconds patience) {
  return waitUntil([&] { return screen_.rowText(row) == text; }, patience);
}

::testing::AssertionResult PtyHarness::answerAt(int row, std::string_view text,
                                                std::string_view answer) {
  if (!waitForRow(row, text)) {
    return ::testing::AssertionFailure() << "row " << row << " is not \"" << text << "\":\n"
                                         << screen_.screenText();
  }
  type(answer);
  type("\r");
  return ::testing::AssertionSuccess();
}

void PtyHarness::settle(std::chrono::milliseconds quiet) {
  // The quiet time starts anew after every chunk, so steady output prolongs the call.
  while (readOnce(static_cast<int>(quiet.count()))) {
  }
}

void PtyHarness::resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The emulator changes size first, so that what the program redraws on the signal meets a screen
  // of the new size.
  screen_.resize(rows, columns);
  // The kernel sends SIGWINCH to the terminal's foreground process group.
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtyHarness::sendSignal(int signal) {
  kill(pid_, signal);
}

void PtyHarness::closeMaster() {
  close(master_);
  // Tells readOnce() and the destructor that the descriptor is gone; its number may soon belong to
  // another file.
  master_ = -1;
}

void PtyHarness::reap(int options) {
  // A collected pid may be given to another process, so it is not waited for again.
  if (status_ || pid_ <= 0) return;
  int status = 0;
  rusage usage{};
  // With WNOHANG a running child gives 0, and status_ stays empty.
  if (wait4(pid_, &status, options, &usage) != pid_) return;
  status_ = status;
  const auto microseconds = [](const timeval& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
  };
  cpuTime_ = microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
}

std::optional<int> PtyHarness::waitForExit(std::chrono::milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  while (!status_ && millisecondsUntil(deadline) > 0) {
    // Reading goes on while waiting, or a program with much to write could block on a full
    // terminal and never end.
    if (!readOnce(10)) reap(WNOHANG);
  }
  // The slave stays open here, so everything the program wrote is waiting on the master.
  while (readOnce(0)) {
  }
  return status_;
}

bool PtyHarness::exitedWith(const std::optional<int>& status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

bool PtyHarness::killedBy(const std::optional<int>& status, int signal) {
  return status && WIFSIGNALED(*status) && WTERMSIG(*status) == signal;
}

std::vector<pid_t> PtyHarness::children() const {
  // The kernel lists children by the thread that started them; this is the main thread, whose id
  // equals the pid.
  const std::string path =
      "/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/children";
  std::ifstream list(path);
  std::vector<pid_t> pids;
  for (pid_t child; list >> child;) pids.push_back(child);
  return pids;
}

termios PtyHarness::terminalModes() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

std::string PtyHarness::unrestored() {
  const termios modes = terminalModes();
  std::string findings;
  const auto check = [&](bool restored, const char* finding) {
    if (!restored) findings += std::string(finding) + "\n";
  };
  check((modes.c_lflag & ICANON) != 0, "no canonical input");
  check((modes.c_lflag & ECHO) != 0, "no echo");
  check((modes.c_lflag & ISIG) != 0, "no signal keys");
  check((modes.c_iflag & ICRNL) != 0, "no CR to NL");
  check(modes.c_cc[VINTR] == '\x03', "Ctrl-C does not interrupt");
  // In application mode the Up key would send "\x1bOA" instead.
  check(screen_.upKeyBytes() == "\x1b[A", "keypad transmit mode left on");
  check(screen_.cursorVisible(), "cursor hidden");
  check(screen_.cursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK, "cursor shape not the default");
  return findings;
}

}  // namespace leafturn::testing
