/*
 * Checks which paths isOwnTerminal() takes for the terminal the process runs on, asking in a
 * forked child and passing the findings back as bits of its exit status.
 */
#include "host/tty/OwnTerminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace leafturn::testing {
namespace {

// In a child that has a pseudo-terminal as its controlling terminal and standard input.
TEST(OwnTerminalTest, TheControllingTerminalByEveryNameButNoOtherDevice) {
  int master = -1;
  // forkpty() makes the new terminal the child's standard input, output and error, so the /dev/std
  // names lead to it.
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    const char* own[] = {"/dev/tty", "/dev/stdin", "/dev/stdout", "/dev/fd/0", ttyname(0)};
    const char* others[] = {"/dev/null", "/dev/zero", "/dev/ptmx", "/tmp", "/no/such/file"};
    int code = 0;
    for (const char* path : own) code |= host::isOwnTerminal(path) ? 0 : 1;
    for (const char* path : others) code |= host::isOwnTerminal(path) ? 2 : 0;
    // Another terminal is not the program's own.
    int otherMaster = -1;
    int otherSlave = -1;
    if (openpty(&otherMaster, &otherSlave, nullptr, nullptr, nullptr) == 0) {
      code |= host::isOwnTerminal(ttyname(otherSlave)) ? 4 : 0;
    }
    // Ends the child without running the exit handlers copied from the test runner; the parent
    // does the reporting.
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: own one missed, 2: a device taken, 4: another pty";
}

}  // namespace
}  // namespace leafturn::testing
