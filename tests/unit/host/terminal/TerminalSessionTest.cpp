#include "host/terminal/TerminalSession.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "TerminalFixtures.h"
#include "devices/SessionEnded.h"
#include "host/terminal/TerminalGlyphs.h"
#include "host/terminal/TerminalOutput.h"
#include "host/terminal/TerminalScreen.h"
#include "support/CaseName.h"
#include "support/EmulatedTerminal.h"

namespace leafturn::testing {
namespace {

using host::TerminalSession;

// A session in a child process on the slave side of a pseudo-terminal; the test holds the
// master and its own copy of the slave to read the terminal's modes.
class SessionChild {
 public:
  // `body` runs in the child, given the session and its terminal, after a screen has been shown;
  // its return is the exit code.
  explicit SessionChild(const std::function<int(TerminalSession&, int)>& body) {
    winsize size{25, 80, 0, 0};
    openpty(&master_, &slave_, nullptr, nullptr, &size);
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);  // a job of its own, as a shell would start it
      const host::TerminalCapabilities capabilities = xtermCapabilities();
      TerminalSession session(capabilities, slave_, slave_);
      const host::TerminalGlyphs glyphs = host::TerminalGlyphs::utf8();
      host::TerminalFdOutput output(slave_, session);
      host::TerminalScreen screen(capabilities, glyphs, output, session.size(), &session);
      ScreenImage image;
      for (ScreenRow& row : image) row.fill(' ');
      image[0][0] = 'S';
      screen.show(image, {3, 4, CursorShape::Underline});
      const char ready = '!';
      [[maybe_unused]] ssize_t ignored = write(slave_, &ready, 1);
      // As the program's entry does: a session cut short ends with its status, or by its
      // signal.
      int code = 0;
      try {
        code = body(session, slave_);
      } catch (const SessionEnded& ended) {
        session.restore();
        code = ended.status;
        if (ended.signal != 0) {
          std::signal(ended.signal, SIG_DFL);
          raise(ended.signal);
        }
      }
      _exit(code);
    }
    readUntil('!');
  }
  ~SessionChild() {
    if (!reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
  }

  // Reads the child's output into the emulator until `marker` arrives or a second passes.
  bool readUntil(char marker) {
    char buffer[4096];
    for (int tries = 0; tries < 100; ++tries) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 10) <= 0) continue;
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) return false;
      const std::string_view bytes(buffer, static_cast<std::size_t>(got));
      emulator.feed(bytes);
      if (bytes.find(marker) != std::string_view::npos) return true;
    }
    return false;
  }
  int wait(int options = 0) {
    int status = 0;
    waitpid(pid_, &status, options);
    if (!WIFSTOPPED(status)) reaped_ = true;
    return status;
  }
  bool raw() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return (modes.c_lflag & (ICANON | ECHO)) == 0;
  }
  void type(std::string_view bytes) {
    [[maybe_unused]] ssize_t ignored = write(master_, bytes.data(), bytes.size());
  }

  pid_t pid_ = -1;
  EmulatedTerminal emulator{25, 80};

 private:
  int master_ = -1;
  int slave_ = -1;
  bool reaped_ = false;
};

int waitForKey(TerminalSession& session, int terminal) {
  switch (session.waitForInput(terminal, -1)) {
    case TerminalSession::Wait::Interrupt:
      session.restore();
      return 3;
    case TerminalSession::Wait::Ready:
      session.restore();
      return 4;
    case TerminalSession::Wait::Timeout:
      break;
  }
  return 5;
}

// Busy outside any wait, looking at the signals now and then as a pass does between its lines.
int busyOutsideAWait(TerminalSession& session, int) {
  while (true) {
    usleep(1000);
    session.actOnSignals();
  }
}

TEST(TerminalSessionTest, TheTerminalIsRawWhileTheSessionHoldsIt) {
  SessionChild child([](TerminalSession& session, int terminal) {
    return session.isTerminal() ? waitForKey(session, terminal) : 100;
  });
  EXPECT_TRUE(child.raw());
  child.type("k");
  const int status = child.wait();
  EXPECT_EQ(WEXITSTATUS(status), 4) << "the key made the wait ready";
  EXPECT_FALSE(child.raw());
}

struct SignalCase {
  const char* name;
  int signal;
  bool inAWait;
  int exitCode;  // -1: killed by the signal itself, once the terminal is back
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.name;
}

class SessionSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SessionSignalTest, EveryWayOutRestoresTheTerminal) {
  const SignalCase& c = GetParam();
  SessionChild child(c.inAWait ? waitForKey : busyOutsideAWait);
  ASSERT_TRUE(child.raw());
  // The child is ready before its body runs; a signal sent at once could come before the wait.
  if (c.inAWait) usleep(50000);
  kill(child.pid_, c.signal);
  const int status = child.wait();
  if (c.exitCode < 0) {
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), c.signal) << "the signal keeps its default action";
  } else {
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
  }
  EXPECT_FALSE(child.raw());
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SessionSignalTest,
    ::testing::Values(
        SignalCase{
            .name = "IntInAWaitInterrupts", .signal = SIGINT, .inAWait = true, .exitCode = 3},
        SignalCase{
            .name = "IntOutsideAWaitEnds", .signal = SIGINT, .inAWait = false, .exitCode = -1},
        SignalCase{.name = "TermInAWait", .signal = SIGTERM, .inAWait = true, .exitCode = -1},
        SignalCase{.name = "TermOutsideAWait", .signal = SIGTERM, .inAWait = false, .exitCode = -1},
        SignalCase{.name = "HupInAWait", .signal = SIGHUP, .inAWait = true, .exitCode = -1},
        SignalCase{.name = "QuitInAWait", .signal = SIGQUIT, .inAWait = true, .exitCode = -1},
        SignalCase{.name = "Usr1OutsideAWait", .signal = SIGUSR1, .inAWait = false, .exitCode = -1},
        SignalCase{.name = "Segv", .signal = SIGSEGV, .inAWait = false, .exitCode = -1},
        SignalCase{.name = "Abrt", .signal = SIGABRT, .inAWait = false, .exitCode = -1},
        SignalCase{.name = "Bus", .signal = SIGBUS, .inAWait = false, .exitCode = -1},
        SignalCase{.name = "Fpe", .signal = SIGFPE, .inAWait = false, .exitCode = -1},
        SignalCase{.name = "Ill", .signal = SIGILL, .inAWait = false, .exitCode = -1},
        SignalCase{.name = "Trap", .signal = SIGTRAP, .inAWait = false, .exitCode = -1},
        SignalCase{.name = "Sys", .signal = SIGSYS, .inAWait = false, .exitCode = -1}),
    CaseNamed());

TEST(TerminalSessionTest, StopRestoresAndContinueTakesTheTerminalBackAndRedraws) {
  SessionChild child(waitForKey);
  kill(child.pid_, SIGTSTP);
  const int stopped = child.wait(WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(stopped));
  EXPECT_FALSE(child.raw()) << "restored while stopped";
  child.readUntil('\x1b');
  EXPECT_TRUE(child.emulator.cursorVisible());

  child.emulator.feed("\x1b[H\x1b[2J$ fg");
  kill(child.pid_, SIGCONT);
  ASSERT_TRUE(child.readUntil('S')) << "a full redraw";
  EXPECT_EQ(child.emulator.rowText(1), "S");
  EXPECT_EQ(child.emulator.cursorRow(), 3);
  EXPECT_EQ(child.emulator.cursorColumn(), 4);
  EXPECT_TRUE(child.raw());
  child.type("k");
  EXPECT_EQ(WEXITSTATUS(child.wait()), 4);
}

// A pass that looks between its lines gets the ending signal at its next look, so that it can
// cancel its print job first; one that stops looking is ended by a second signal, by that signal.
TEST(TerminalSessionTest, AnEndingSignalDuringAPassIsLeftToItsNextLook) {
  constexpr int kLooked = 7;
  SessionChild looking([](TerminalSession& session, int) {
    try {
      while (true) {
        usleep(1000);
        session.actOnSignals();
      }
    } catch (const SessionEnded& ended) {
      session.restore();
      return ended.signal == SIGTERM ? kLooked : 0;
    }
  });
  usleep(50000);
  kill(looking.pid_, SIGTERM);
  const int status = looking.wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kLooked) << "ended at the look, not in the handler";
  EXPECT_FALSE(looking.raw());

  SessionChild stuck([](TerminalSession&, int) {
    while (true) pause();
    return 0;
  });
  usleep(50000);
  kill(stuck.pid_, SIGTERM);
  usleep(50000);
  EXPECT_TRUE(stuck.raw()) << "the first signal waits for a look";
  kill(stuck.pid_, SIGTERM);
  const int stuckStatus = stuck.wait();
  ASSERT_TRUE(WIFSIGNALED(stuckStatus));
  EXPECT_EQ(WTERMSIG(stuckStatus), SIGTERM);
  EXPECT_FALSE(stuck.raw());
}

TEST(TerminalSessionTest, WhatIsTypedWhileStoppedIsDropped) {
  SessionChild child([](TerminalSession& session, int terminal) {
    // Stopped, typed at and continued during this sleep; it looks only afterwards.
    usleep(300000);
    session.actOnSignals();
    return session.waitForInput(terminal, 0) == TerminalSession::Wait::Timeout ? 6 : 9;
  });
  kill(child.pid_, SIGTSTP);
  ASSERT_TRUE(WIFSTOPPED(child.wait(WUNTRACED)));
  child.type("typed meanwhile");
  kill(child.pid_, SIGCONT);
  EXPECT_EQ(WEXITSTATUS(child.wait()), 6);
}

// Ctrl-C is a key in the byte stream, behind the keys typed before it: as a signal the kernel
// would flush those keys, and the signal could overtake them.
TEST(TerminalSessionTest, CtrlCArrivesAsAByteBehindTheKeysTypedWithIt) {
  SessionChild child([](TerminalSession& session, int terminal) {
    std::string got;
    while (got.size() < 3 && session.waitForInput(terminal, 1000) == TerminalSession::Wait::Ready) {
      char buffer[8];
      const ssize_t count = read(terminal, buffer, sizeof buffer);
      if (count <= 0) break;
      got.append(buffer, static_cast<std::size_t>(count));
    }
    return got == "ab\x03" ? 8 : 9;
  });
  child.type("ab\x03");
  EXPECT_EQ(WEXITSTATUS(child.wait()), 8);
}

TEST(TerminalSessionTest, AWaitEndsAfterItsTimeout) {
  SessionChild child([](TerminalSession& session, int terminal) {
    return session.waitForInput(terminal, 20) == TerminalSession::Wait::Timeout ? 6 : 7;
  });
  EXPECT_EQ(WEXITSTATUS(child.wait()), 6);
}

// The wait for a file's data (a pipe here) gives way to a key on the terminal and to any signal,
// so that neither waits for the data; an ending signal then ends the session at the look.
struct DataWaitCase {
  const char* name;
  bool data;          // the pipe holds a byte before the wait
  const char* typed;  // typed on the terminal during the wait
  int signal;         // sent during the wait
  int exitCode;       // 1: the data is ready, 2: the wait gave way; -1: killed by `signal`
};

void PrintTo(const DataWaitCase& c, std::ostream* out) {
  *out << c.name;
}

// Types `typed` and sends `signal` to a child in a wait, then checks how it ended: with
// `exitCode`, or (when negative) killed by `signal` with the terminal restored.
void disturbTheWait(SessionChild& child, const char* typed, int signal, int exitCode) {
  usleep(50000);
  if (typed[0] != '\0') child.type(typed);
  if (signal != 0) kill(child.pid_, signal);
  const int status = child.wait();
  if (exitCode < 0) {
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_FALSE(child.raw());
  } else {
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), exitCode);
  }
}

class DataWaitTest : public ::testing::TestWithParam<DataWaitCase> {};

TEST_P(DataWaitTest, GivesWayToKeysAndSignals) {
  const DataWaitCase& c = GetParam();
  SessionChild child([&c](TerminalSession& session, int) {
    int fds[2];
    if (pipe(fds) != 0) return 9;
    if (c.data) [[maybe_unused]]
      ssize_t ignored = write(fds[1], "x", 1);
    if (session.waitForData(fds[0])) return 1;
    session.actOnSignals();
    return 2;
  });
  disturbTheWait(child, c.typed, c.signal, c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, DataWaitTest,
    ::testing::Values(
        DataWaitCase{.name = "DataReady", .data = true, .typed = "", .signal = 0, .exitCode = 1},
        DataWaitCase{.name = "KeyTyped", .data = false, .typed = "k", .signal = 0, .exitCode = 2},
        DataWaitCase{
            .name = "CtrlCTyped", .data = false, .typed = "\x03", .signal = 0, .exitCode = 2},
        DataWaitCase{
            .name = "Resized", .data = false, .typed = "", .signal = SIGWINCH, .exitCode = 2},
        DataWaitCase{.name = "Term", .data = false, .typed = "", .signal = SIGTERM, .exitCode = -1},
        DataWaitCase{.name = "Hup", .data = false, .typed = "", .signal = SIGHUP, .exitCode = -1},
        DataWaitCase{.name = "IntFromOutside",
                     .data = false,
                     .typed = "",
                     .signal = SIGINT,
                     .exitCode = -1}),
    CaseNamed());

// The wait for room in a device (a pipe here, filled up) gives way the same way, and ends by
// itself after its limit.
struct RoomWaitCase {
  const char* name;
  bool full;          // the pipe is filled before the wait
  const char* typed;  // typed on the terminal during the wait
  int signal;         // sent during the wait
  int limitMs;
  int exitCode;  // 1: room, 2: the wait gave way, 3: it timed out; -1: killed by `signal`
};

void PrintTo(const RoomWaitCase& c, std::ostream* out) {
  *out << c.name;
}

class RoomWaitTest : public ::testing::TestWithParam<RoomWaitCase> {};

TEST_P(RoomWaitTest, GivesWayToKeysAndSignalsAndEndsAfterItsLimit) {
  const RoomWaitCase& c = GetParam();
  SessionChild child([&c](TerminalSession& session, int) {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK) != 0) return 9;
    const std::string bytes(4096, 'x');
    while (c.full && write(fds[1], bytes.data(), bytes.size()) > 0) {
    }
    switch (session.waitForRoom(fds[1], c.limitMs)) {
      case TerminalSession::Wait::Ready:
        return 1;
      case TerminalSession::Wait::Timeout:
        return 3;
      case TerminalSession::Wait::Interrupt:
        break;
    }
    session.actOnSignals();
    return 2;
  });
  disturbTheWait(child, c.typed, c.signal, c.exitCode);
}

constexpr int kLongWait = 10000;  // only a wait that does not give way sees its end

INSTANTIATE_TEST_SUITE_P(Waits, RoomWaitTest,
                         ::testing::Values(RoomWaitCase{.name = "Room",
                                                        .full = false,
                                                        .typed = "",
                                                        .signal = 0,
                                                        .limitMs = kLongWait,
                                                        .exitCode = 1},
                                           RoomWaitCase{.name = "Full",
                                                        .full = true,
                                                        .typed = "",
                                                        .signal = 0,
                                                        .limitMs = 100,
                                                        .exitCode = 3},
                                           RoomWaitCase{.name = "KeyTyped",
                                                        .full = true,
                                                        .typed = "k",
                                                        .signal = 0,
                                                        .limitMs = kLongWait,
                                                        .exitCode = 2},
                                           RoomWaitCase{.name = "CtrlCTyped",
                                                        .full = true,
                                                        .typed = "\x03",
                                                        .signal = 0,
                                                        .limitMs = kLongWait,
                                                        .exitCode = 2},
                                           RoomWaitCase{.name = "Continued",
                                                        .full = true,
                                                        .typed = "",
                                                        .signal = SIGCONT,
                                                        .limitMs = kLongWait,
                                                        .exitCode = 2},
                                           RoomWaitCase{.name = "Term",
                                                        .full = true,
                                                        .typed = "",
                                                        .signal = SIGTERM,
                                                        .limitMs = kLongWait,
                                                        .exitCode = -1},
                                           RoomWaitCase{.name = "Hup",
                                                        .full = true,
                                                        .typed = "",
                                                        .signal = SIGHUP,
                                                        .limitMs = kLongWait,
                                                        .exitCode = -1}),
                         CaseNamed());

}  // namespace
}  // namespace leafturn::testing
