#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "support/CupsSandbox.h"
#include "support/PtyHarness.h"
#include "support/TempFolder.h"

namespace leafturn::testing {
namespace {

using std::chrono::milliseconds;

const char kBannerTitle[] = "                     ║  LEAFTURN                              ║";
const std::string kDirectoryQuestion = "     Do you want a directory listing (Y/n)?.:";
const std::string kFileNamePrompt = "     Drive:\\Path\\Filename.ext. <ENTER> exits:";
const std::string kPrintingOdd = "                         Now printing all of the ODD pages";

// The program waits at its first question with `entry` typed and the cursor `left` places back.
void typeIntoFirstQuestion(PtyHarness& harness, const std::string& entry, int left) {
  ASSERT_TRUE(harness.waitForRow(8, kDirectoryQuestion)) << harness.screen().screenText();
  harness.type(entry);
  for (int i = 0; i < left; ++i) harness.type(harness.screen().keyBytes(VTERM_KEY_LEFT));
  const int column = 47 + static_cast<int>(entry.size()) - left;
  ASSERT_TRUE(harness.waitUntil([&] {
    return harness.row(8) == kDirectoryQuestion + " " + entry && harness.cursorColumn() == column;
  })) << harness.screen().screenText();
  harness.settle();
}

class EndingSignalInAKeyWait : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignalInAKeyWait, EndsByTheSignalWithTheTerminalRestored) {
  PtyHarness harness;
  typeIntoFirstQuestion(harness, "abc", 1);
  const std::string before = harness.screen().screenText();
  harness.sendSignal(GetParam());
  ASSERT_TRUE(PtyHarness::killedBy(harness.waitForExit(), GetParam()));
  EXPECT_EQ(harness.unrestored(), "");
  EXPECT_EQ(harness.screen().screenText(), before) << "the last screen stays";
  EXPECT_EQ(harness.cursorRow(), 8);
  EXPECT_EQ(harness.cursorColumn(), 49);
}

// Every signal whose default action ends the process without a crash.
const auto kEndingSignals =
    ::testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                      SIGXCPU, SIGXFSZ, SIGPWR, SIGSTKFLT, SIGIO, SIGRTMIN, SIGRTMAX);

std::string signalName(const ::testing::TestParamInfo<int>& info) {
  if (info.param == SIGRTMIN) return "RTMIN";
  if (info.param == SIGRTMAX) return "RTMAX";
  return sigabbrev_np(info.param);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalInAKeyWait, kEndingSignals, signalName);

// What a shell sees of an ending signal: 128 plus the signal's number, as for any program the
// signal ends, so that a script or `timeout` can tell a cut run from a finished one.
struct ShellStatusCase {
  const char* name;
  int signal;
  int status;
};

void PrintTo(const ShellStatusCase& c, std::ostream* out) {
  *out << c.name;
}

class ShellStatusOfAnEndingSignal : public ::testing::TestWithParam<ShellStatusCase> {};

TEST_P(ShellStatusOfAnEndingSignal, Is128PlusItsNumber) {
  const ShellStatusCase& c = GetParam();
  PtyHarness shell(
      {.arguments = {"-c", "'" LEAFTURN_BINARY "'; echo \"status $?\""}, .binary = "/bin/sh"});
  ASSERT_TRUE(shell.waitForRow(8, kDirectoryQuestion)) << shell.screen().screenText();
  const std::vector<pid_t> program = shell.children();
  ASSERT_EQ(program.size(), 1u);
  kill(program.front(), c.signal);
  EXPECT_TRUE(shell.waitForText("status " + std::to_string(c.status)))
      << shell.screen().screenText();
  EXPECT_TRUE(PtyHarness::exitedWith(shell.waitForExit(), 0));
  EXPECT_EQ(shell.unrestored(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, ShellStatusOfAnEndingSignal,
    ::testing::Values(ShellStatusCase{.name = "Term", .signal = SIGTERM, .status = 143},
                      ShellStatusCase{.name = "Hup", .signal = SIGHUP, .status = 129},
                      ShellStatusCase{.name = "Quit", .signal = SIGQUIT, .status = 131},
                      ShellStatusCase{.name = "Usr1", .signal = SIGUSR1, .status = 138},
                      ShellStatusCase{.name = "Usr2", .signal = SIGUSR2, .status = 140},
                      ShellStatusCase{.name = "Alrm", .signal = SIGALRM, .status = 142},
                      ShellStatusCase{.name = "Pwr", .signal = SIGPWR, .status = 158}),
    CaseNamed());

// A Linux terminal has no Ctrl-Break: a SIGINT from outside while a key is awaited is the break.
TEST(TerminalRobustnessTest, AnInterruptInAKeyWaitIsTheBreakWithItsKeyWait) {
  PtyHarness harness;
  typeIntoFirstQuestion(harness, "abc", 1);
  harness.sendSignal(SIGINT);
  ASSERT_TRUE(harness.waitForRow(9, "Hit any key to return to system"))
      << harness.screen().screenText();
  EXPECT_EQ(harness.row(8), kDirectoryQuestion + " abc*Break*") << "after the whole entry";
  std::optional<int> status;
  for (int press = 0; press < 50 && !status; ++press) {
    harness.type("x");
    status = harness.waitForExit(milliseconds(200));
  }
  ASSERT_TRUE(PtyHarness::exitedWith(status, 0));
  EXPECT_EQ(harness.unrestored(), "");
}

// Outside a key wait: while the odd pages of a large file go to a private CUPS queue.
class EndingSignalWhilePrinting : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (auto why = CupsSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    cups_ = std::make_unique<CupsSandbox>();
    // 80 MB: the pass sends a whole load at a time and must still be going when the signal
    // comes.
    std::ofstream file(folder_.path("BIG.TXT"), std::ios::binary);
    std::string load;
    for (int i = 0; i < 1000; ++i) load += std::string(78, 'x') + "\r\n";
    for (int i = 0; i < 1000; ++i) file << load;
  }

  // Answers every question and waits until the odd pass has opened its print job.
  void startPrinting(PtyHarness& harness) {
    ASSERT_TRUE(harness.answerAt(8, kDirectoryQuestion, "n"));
    ASSERT_TRUE(harness.answerAt(11, "     Drive:\\Path\\Filename.ext. <ENTER> exits:", "BIG.TXT"));
    ASSERT_TRUE(harness.answerAt(14, "     printed page. Default is 60............:", ""));
    ASSERT_TRUE(harness.answerAt(17, "     Do you want page numbers (Y/n).........:", ""));
    ASSERT_TRUE(harness.answerAt(19, "     IS EVERYTHING OKAY (Y/n)...............:", ""));
    ASSERT_TRUE(harness.answerAt(9, "                             Press RETURN to Continue", ""));
    ASSERT_TRUE(harness.waitForRow(11, kPrintingOdd)) << harness.screen().screenText();
    ASSERT_TRUE(harness.waitUntil([&] { return cups_->jobCount() == 1; }));
  }

  std::unique_ptr<CupsSandbox> cups_;
  TempFolder folder_;
};

TEST_P(EndingSignalWhilePrinting, EndsByTheSignalWithTheTerminalRestored) {
  PtyHarness harness(
      {.workingDirectory = folder_.root().string(), .environment = cups_->environment()});
  startPrinting(harness);
  if (HasFatalFailure()) return;

  harness.sendSignal(GetParam());
  ASSERT_TRUE(PtyHarness::killedBy(harness.waitForExit(), GetParam()))
      << harness.screen().screenText();
  EXPECT_EQ(harness.unrestored(), "");
  EXPECT_EQ(harness.row(11), kPrintingOdd) << "ended inside the pass, not at a later question:\n"
                                           << harness.screen().screenText();
  EXPECT_EQ(harness.screen().screenText().find("*Break*"), std::string::npos);
  ASSERT_TRUE(cups_->waitUntilIdle()) << "a job left in the queue";
  EXPECT_EQ(cups_->capturedBytes(), "") << "the cut pass was printed";
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalWhilePrinting,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2,
                                           SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR,
                                           SIGSTKFLT, SIGIO, SIGRTMIN, SIGRTMAX),
                         signalName);

// Closing the terminal window: the hang-up (SIGHUP to the program that leads the terminal's
// session) cuts the pass, whose job is cancelled, and ends the program by that signal.
using TerminalClosedWhilePrinting = EndingSignalWhilePrinting;

TEST_F(TerminalClosedWhilePrinting, LeavesNoJobInTheQueue) {
  PtyHarness harness(
      {.workingDirectory = folder_.root().string(), .environment = cups_->environment()});
  startPrinting(harness);
  if (HasFatalFailure()) return;
  harness.closeMaster();
  EXPECT_TRUE(PtyHarness::killedBy(harness.waitForExit(), SIGHUP));
  ASSERT_TRUE(cups_->waitUntilIdle()) << "a job left in the queue";
  EXPECT_EQ(cups_->capturedBytes(), "");
}

// A name of the program's own terminal, as typed.
struct OwnTerminalCase {
  const char* name;
  const char* typed;
};

void PrintTo(const OwnTerminalCase& c, std::ostream* out) {
  *out << c.name;
}

class OwnTerminal : public ::testing::TestWithParam<OwnTerminalCase> {};

// Read as a text file, the program's own terminal would take the keys meant for the program, for
// ever: it is refused as CONS: is, with the plain "? " of fault 68, and the keys stay answers.
TEST_P(OwnTerminal, TheProgramsOwnTerminalIsRefusedAsAFile) {
  const char* typed = GetParam().typed;
  PtyHarness harness;
  ASSERT_TRUE(harness.answerAt(8, kDirectoryQuestion, "n"));
  ASSERT_TRUE(harness.answerAt(11, kFileNamePrompt, typed));
  ASSERT_TRUE(harness.waitForRow(12, "?")) << harness.screen().screenText();
  EXPECT_EQ(harness.row(11), kFileNamePrompt + " " + typed);
  harness.type("\r");
  ASSERT_TRUE(harness.answerAt(8, kDirectoryQuestion, "n"));
  ASSERT_TRUE(harness.answerAt(11, kFileNamePrompt, ""));
  EXPECT_TRUE(PtyHarness::exitedWith(harness.waitForExit(), 0));
}

INSTANTIATE_TEST_SUITE_P(
    Names, OwnTerminal,
    ::testing::Values(OwnTerminalCase{.name = "the console", .typed = "CONS:"},
                      OwnTerminalCase{.name = "tty", .typed = "\\dev\\tty"},
                      OwnTerminalCase{.name = "stdin", .typed = "\\dev\\stdin"},
                      OwnTerminalCase{.name = "stdout", .typed = "\\dev\\stdout"}),
    CaseNamed());

struct FailedWriteCase {
  const char* name;
  std::string script;
  std::string message;
};

void PrintTo(const FailedWriteCase& c, std::ostream* out) {
  *out << c.name;
}

class FailedWrite : public ::testing::TestWithParam<FailedWriteCase> {};

// The standard output on a full device or into a pipe nobody reads: the program cannot show
// anything, says so on the standard error (here the terminal) and ends with status 1.
TEST_P(FailedWrite, AFailedWriteEndsWithStatusOneAndALineOnStandardError) {
  const FailedWriteCase& c = GetParam();
  PtyHarness harness({.arguments = {"-c", c.script}, .binary = "/bin/bash"});
  const std::optional<int> status = harness.waitForExit();
  EXPECT_TRUE(PtyHarness::exitedWith(status, 1));
  EXPECT_EQ(harness.screen().screenText(), c.message + "\n" + std::string(24, '\n'));
  EXPECT_EQ(harness.unrestored(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FailedWrite,
    ::testing::Values(
        FailedWriteCase{
            .name = "a full device",
            .script = "exec '" LEAFTURN_BINARY "' > /dev/full",
            .message = "leafturn: cannot write to the terminal: No space left on device"},
        FailedWriteCase{
            .name = "a pipe nobody reads",
            .script = "set -o pipefail; { sleep 0.3; exec '" LEAFTURN_BINARY "'; } | true",
            .message = "leafturn: cannot write to the terminal: Broken pipe"}),
    CaseNamed());

TEST(TerminalRobustnessTest, ATerminalThatClosesEndsTheProgramAtOnceWithoutSpinning) {
  PtyHarness harness;
  typeIntoFirstQuestion(harness, "abc", 0);
  harness.closeMaster();
  EXPECT_TRUE(PtyHarness::killedBy(harness.waitForExit(milliseconds(1000)), SIGHUP));
  EXPECT_LT(harness.cpuTime(), milliseconds(250)) << "the whole run, start-up included";
}

TEST(TerminalRobustnessTest, AResizeInTheMiddleOfAQuestionKeepsTheEntryAndTheCursor) {
  PtyHarness harness;
  typeIntoFirstQuestion(harness, "abc", 1);
  const std::string before = harness.screen().screenText();
  for (int rows : {24, 25}) {
    harness.screen().feed("\x1b[H\x1b[2Jwhat a resize may leave behind");
    harness.resize(rows, 80);
    ASSERT_TRUE(harness.waitForRow(2, kBannerTitle)) << harness.screen().screenText();
    harness.settle();
    EXPECT_EQ(harness.row(8), kDirectoryQuestion + " abc") << rows << " rows";
    EXPECT_EQ(harness.cursorRow(), 8);
    EXPECT_EQ(harness.cursorColumn(), 49);
  }
  EXPECT_EQ(harness.screen().screenText(), before);
  // The editor kept its place too: typing goes on over the "c".
  harness.type("X");
  EXPECT_TRUE(harness.waitForRow(8, kDirectoryQuestion + " abX")) << harness.screen().screenText();
}

// Job control needs a shell that owns the terminal: the harness's own child leads an orphaned
// process group, where the kernel drops the stop signal of Ctrl-Z. The shell is dash because it
// leaves the terminal's modes as the stopped program left them; bash puts its own back.
TEST(TerminalRobustnessTest, CtrlZSuspendsWithTheTerminalRestoredAndFgRedrawsExactly) {
  PtyHarness shell({.environment = {"PS1=$ "}, .arguments = {"-i"}, .binary = "/bin/dash"});
  ASSERT_TRUE(shell.waitForRow(1, "$")) << shell.screen().screenText();
  shell.type(std::string(LEAFTURN_BINARY) + "\r");
  typeIntoFirstQuestion(shell, "abc", 1);
  const std::string before = shell.screen().screenText();

  shell.type("\x1a");
  ASSERT_TRUE(shell.waitForText("Stopped")) << shell.screen().screenText();
  ASSERT_TRUE(shell.waitUntil([&] { return shell.row(shell.cursorRow()) == "$"; }))
      << shell.screen().screenText();
  const termios modes = shell.terminalModes();
  EXPECT_NE(modes.c_lflag & ICANON, 0u);
  EXPECT_NE(modes.c_lflag & ECHO, 0u);
  EXPECT_EQ(shell.screen().upKeyBytes(), "\x1b[A") << "keypad mode off";
  EXPECT_TRUE(shell.screen().cursorVisible());

  shell.type("fg\r");
  ASSERT_TRUE(shell.waitUntil([&] {
    return shell.screen().screenText() == before && shell.cursorRow() == 8 &&
           shell.cursorColumn() == 49;
  })) << shell.screen().screenText();
  EXPECT_EQ(shell.screen().upKeyBytes(), "\x1bOA") << "keypad mode again";
  EXPECT_EQ(shell.terminalModes().c_lflag & (ICANON | ECHO), 0u) << "raw again";

  // The program goes on where it was, and ends back in the shell.
  shell.type("X\r\r");
  ASSERT_TRUE(shell.waitUntil([&] { return shell.row(shell.cursorRow()) == "$"; }))
      << shell.screen().screenText();
  shell.type("exit\r");
  EXPECT_TRUE(PtyHarness::exitedWith(shell.waitForExit(), 0)) << shell.screen().screenText();
}

}  // namespace
}  // namespace leafturn::testing
