#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "support/PtyHarness.h"

namespace leafturn::testing {
namespace {

const std::string kRefusal =
    "leafturn: unrecognized option '--bogus'\n"
    "Try 'leafturn --help' for more information.\n";

std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return text;
}

struct PipedRun {
  int status = -1;
  std::string out;
  std::string err;
};

// The real program with one argument, its standard output and error each into a pipe of its own.
// Both are small enough to wait in their pipes until the program ends.
PipedRun runWithPipes(const char* argument) {
  int out[2];
  int err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    execl(LEAFTURN_BINARY, LEAFTURN_BINARY, argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  PipedRun run;
  waitpid(child, &run.status, 0);
  run.out = readAll(out[0]);
  run.err = readAll(err[0]);
  return run;
}

// `name` is the argument given, the option's own name.
struct OptionCase {
  const char* name;
  int status;
  std::string outStart;
  std::string err;
};

void PrintTo(const OptionCase& c, std::ostream* out) {
  *out << c.name;
}

class EachOption : public ::testing::TestWithParam<OptionCase> {};

TEST_P(EachOption, EachOptionWritesToItsStreamWithItsStatus) {
  const OptionCase& c = GetParam();
  const PipedRun run = runWithPipes(c.name);
  EXPECT_TRUE(PtyHarness::exitedWith(run.status, c.status));
  EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart);
  EXPECT_EQ(run.out.empty(), c.outStart.empty());
  EXPECT_EQ(run.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Options, EachOption,
    ::testing::Values(
        OptionCase{.name = "--help", .status = 0, .outStart = "Usage: leafturn\n", .err = ""},
        OptionCase{
            .name = "--version", .status = 0, .outStart = "leafturn 2.5.1\nMIT License", .err = ""},
        OptionCase{.name = "--bogus", .status = 2, .outStart = "", .err = kRefusal}),
    CaseNamed());

TEST(CommandLineEndToEndTest, AHelpIntoAFullDeviceFails) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (freopen("/dev/full", "w", stdout) == nullptr) _exit(126);
    execl(LEAFTURN_BINARY, LEAFTURN_BINARY, "--help", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(PtyHarness::exitedWith(status, 1));
}

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// In a terminal an option writes its text and nothing else: no screen set-up, no escape
// sequence, and the terminal's modes stay exactly as a program that ignores the terminal leaves
// them.
TEST(CommandLineEndToEndTest, AnOptionLeavesTheTerminalAlone) {
  PtyHarness untouched({.binary = "/bin/true"});
  ASSERT_TRUE(PtyHarness::exitedWith(untouched.waitForExit(), 0));
  const termios before = untouched.terminalModes();
  for (const char* argument : {"--help", "--version", "--bogus"}) {
    PtyHarness harness({.arguments = {argument}});
    const auto status = harness.waitForExit();
    EXPECT_TRUE(PtyHarness::exitedWith(status, argument == std::string("--bogus") ? 2 : 0))
        << argument;
    EXPECT_EQ(harness.output().find('\x1b'), std::string::npos) << argument;
    EXPECT_TRUE(sameModes(harness.terminalModes(), before)) << argument;
    EXPECT_EQ(harness.unrestored(), "") << argument;
  }
  PtyHarness refused({.arguments = {"--bogus"}});
  refused.waitForExit();
  // The terminal turns each line end into CR LF.
  EXPECT_EQ(refused.output(),
            "leafturn: unrecognized option '--bogus'\r\n"
            "Try 'leafturn --help' for more information.\r\n");
}

}  // namespace
}  // namespace leafturn::testing
