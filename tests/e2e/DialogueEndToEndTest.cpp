/*
 * Runs the program's question dialogue in a terminal and checks what a user would meet: prompts by
 * screen row, cursor position, exit status and terminal modes. The files a test needs go into a
 * temporary folder, which is also the program's working directory, and each prompt is awaited at
 * its row before its answer is typed. Tests that print add a CUPS sandbox and compare the jobs it
 * captured byte for byte with the expected passes. A derived fixture feeds the answers from a file
 * instead.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/CupsSandbox.h"
#include "support/PtyHarness.h"
#include "support/TempFolder.h"

namespace leafturn::testing {
namespace {

namespace fs = std::filesystem;

std::string lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "L" + std::to_string(i) + "\r\n";
  return text;
}

// The printer bytes of DOC.TXT (eight lines) at three lines a page with page numbers.
std::string number(int blanks, int n) {
  return std::string(blanks, ' ') + std::to_string(n) + " \r\n";
}
// Eight lines at three a page make pages 1 to 3, so this pass holds L1 to L3 and then L7 and L8.
// Each page closes with its number and a form feed; the number of page 3 stands 43 blanks in, not
// 29.
const std::string kOddPages =
    "L1\r\nL2\r\nL3\r\n\r\n" + number(29, 1) + "\f\r\nL7\r\nL8\r\n\r\n" + number(43, 3) + "\f\r\n";
// Page 2 is the only even page with text. The second form feed brings this pass to two, as many as
// the odd pass has.
const std::string kEvenPages = "L4\r\nL5\r\nL6\r\n\r\n" + number(29, 2) + "\f\r\n\f\r\n";

const std::string kDirectoryQuestion = "     Do you want a directory listing (Y/n)?.:";
const std::string kFileNamePrompt = "     Drive:\\Path\\Filename.ext. <ENTER> exits:";

class DialogueEndToEnd : public ::testing::Test {
 protected:
  void startWithPrinter() {
    if (auto why = CupsSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    cups = std::make_unique<CupsSandbox>();
  }

  // The sandbox's environment is passed on only if startWithPrinter() has already made the
  // sandbox, so a test that prints calls that first.
  PtyOptions options() const {
    PtyOptions o;
    o.workingDirectory = folder.root().string();
    if (cups) o.environment = cups->environment();
    return o;
  }

  TempFolder folder;
  std::unique_ptr<CupsSandbox> cups;
};

TEST_F(DialogueEndToEnd, OneWholeDocumentWithPageNumbers) {
  startWithPrinter();
  folder.write("DOC.TXT", lines(8));
  PtyHarness harness(options());

  ASSERT_TRUE(harness.answerAt(8, kDirectoryQuestion, "n"));
  // Typed in lower case although the file is DOC.TXT, so the run also depends on the name being
  // found regardless of case.
  ASSERT_TRUE(harness.answerAt(11, kFileNamePrompt, "doc.txt"));
  ASSERT_TRUE(harness.answerAt(14, "     printed page. Default is 60............:", "3"));
  ASSERT_TRUE(harness.waitForRow(15, "            LINES/PAGE =     3"));
  ASSERT_TRUE(harness.answerAt(17, "     Do you want page numbers (Y/n).........:", "y"));
  ASSERT_TRUE(harness.answerAt(19, "     IS EVERYTHING OKAY (Y/n)...............:", ""));
  ASSERT_TRUE(
      harness.waitForRow(8, "                      Please Make sure the PRINTER is ON-LINE"));
  ASSERT_TRUE(harness.answerAt(9, "                             Press RETURN to Continue", ""));
  ASSERT_TRUE(harness.waitForRow(8, "                       Turn PRINTED side up and put it back"));
  ASSERT_TRUE(harness.waitForRow(9, "                                 into the printer"));
  ASSERT_TRUE(harness.answerAt(11, "                           Press any <key> to continue", ""));
  ASSERT_TRUE(
      harness.answerAt(8, "                  Do you want to process another document(Y/n)?", "n"));

  ASSERT_TRUE(PtyHarness::exitedWith(harness.waitForExit(), 0)) << harness.screen().screenText();
  // Shown while each pass prints; the next prompt replaces them at once.
  EXPECT_NE(harness.output().find("Now printing all of the ODD pages"), std::string::npos);
  EXPECT_NE(harness.output().find("Now printing all the EVEN pages"), std::string::npos);
  // The end of the run leaves rows 7 to 25 blank and the cursor at the start of row 13.
  EXPECT_EQ(harness.cursorRow(), 13);
  EXPECT_EQ(harness.cursorColumn(), 1);
  for (int row = 7; row <= 25; ++row) EXPECT_EQ(harness.row(row), "") << "row " << row;

  // The program can exit before the scheduler has finished its jobs, so the capture is read only
  // once the queue is idle.
  ASSERT_TRUE(cups->waitUntilIdle());
  EXPECT_EQ(cups->capturedJobs(), (std::vector<std::string>{kOddPages, kEvenPages}));
}

TEST_F(DialogueEndToEnd, MissingFileIsReportedAndTheDialogueStartsOver) {
  PtyHarness harness(options());
  ASSERT_TRUE(harness.answerAt(8, kDirectoryQuestion, "n"));
  ASSERT_TRUE(harness.answerAt(11, kFileNamePrompt, "NOFILE.TXT"));
  ASSERT_TRUE(harness.waitForRow(13, "      NOFILE.TXT ....does NOT exist....try again. ?"))
      << harness.screen().screenText();
  EXPECT_EQ(harness.row(12), "");
  EXPECT_EQ(harness.cursorRow(), 13);
  // The message fills 51 columns and one blank follows its question mark, which puts the cursor at
  // column 53.
  EXPECT_EQ(harness.cursorColumn(), 53);
  harness.type("\r");
  ASSERT_TRUE(harness.answerAt(8, kDirectoryQuestion, "n"));
  ASSERT_TRUE(harness.answerAt(11, kFileNamePrompt, ""));
  EXPECT_TRUE(PtyHarness::exitedWith(harness.waitForExit(), 0));
}

TEST_F(DialogueEndToEnd, EmptyFileNameEndsWithStatusZeroAndTheTerminalRestored) {
  PtyHarness harness(options());
  ASSERT_TRUE(harness.answerAt(8, kDirectoryQuestion, ""));
  ASSERT_TRUE(harness.answerAt(11, kFileNamePrompt, ""));
  ASSERT_TRUE(PtyHarness::exitedWith(harness.waitForExit(), 0));
  EXPECT_EQ(harness.row(2), "                     ║  LEAFTURN                              ║");
  for (int row = 7; row <= 25; ++row) EXPECT_EQ(harness.row(row), "") << "row " << row;
  const termios modes = harness.terminalModes();
  EXPECT_NE(modes.c_lflag & ICANON, 0u);
  EXPECT_NE(modes.c_lflag & ECHO, 0u);
  EXPECT_TRUE(harness.screen().cursorVisible());
}

TEST_F(DialogueEndToEnd, BreakWaitsForOneKeyAndEndsWithStatusZero) {
  PtyHarness harness(options());
  ASSERT_TRUE(harness.waitForRow(8, kDirectoryQuestion));
  harness.type("ab");
  // Waiting for the echo makes sure both letters were taken before Ctrl-C, so that *Break* lands
  // right behind them.
  ASSERT_TRUE(harness.waitForRow(8, kDirectoryQuestion + " ab"));
  harness.type("\x03");
  ASSERT_TRUE(harness.waitForRow(9, "Hit any key to return to system"))
      << harness.screen().screenText();
  EXPECT_EQ(harness.row(8), kDirectoryQuestion + " ab*Break*");
  // Keys pressed during the short pause before the wait are thrown away: press until one counts.
  std::optional<int> status;
  // At most 50 presses, each given 200 ms to end the program, bound this wait to about ten
  // seconds.
  for (int press = 0; press < 50 && !status; ++press) {
    harness.type("x");
    status = harness.waitForExit(std::chrono::milliseconds(200));
  }
  ASSERT_TRUE(PtyHarness::exitedWith(status, 0));
  EXPECT_NE(harness.terminalModes().c_lflag & ICANON, 0u);
}

// The answers come from a file on the standard input; the screen is still the terminal.
class PipedDialogue : public DialogueEndToEnd {
 protected:
  PtyOptions pipedOptions(const std::string& answers) {
    folder.write("answers.txt", answers);
    // The exec replaces the shell with the program, so the exit status the harness sees is the
    // program's own. The relative answers.txt is found because the script runs in the test folder.
    folder.write("run.sh", "#!/bin/sh\nexec '" + options().binary + "' < answers.txt\n");
    fs::permissions(folder.path("run.sh"), fs::perms::owner_all);
    PtyOptions o = options();
    o.binary = folder.path("run.sh").string();
    return o;
  }
};

TEST_F(PipedDialogue, WholeRunFromAFileOfAnswers) {
  startWithPrinter();
  folder.write("DOC.TXT", lines(8));
  // One line per prompt: no listing, the file name, 3 lines a page, page numbers, then three empty
  // lines for the confirmation, the RETURN prompt and the turn-over key, and a last n for no other
  // document.
  PtyHarness harness(pipedOptions("n\nDOC.TXT\n3\ny\n\n\n\nn\n"));
  ASSERT_TRUE(PtyHarness::exitedWith(harness.waitForExit(), 0)) << harness.screen().screenText();
  EXPECT_EQ(harness.cursorRow(), 13);
  ASSERT_TRUE(cups->waitUntilIdle());
  // Every question is a job boundary, also with the answers piped in: one job per pass.
  EXPECT_EQ(cups->capturedBytes(), kOddPages + kEvenPages);
  EXPECT_EQ(cups->capturedJobs(), (std::vector<std::string>{kOddPages, kEvenPages}));
}

TEST_F(PipedDialogue, AnswersRunningOutStopWithTheMessageAndNoKeyWait) {
  // The only answer goes to the directory question, so the file name prompt is the one that meets
  // the end of the input. Unlike after a break, the program then ends by itself, still with status
  // 0.
  PtyHarness harness(pipedOptions("n\n"));
  ASSERT_TRUE(PtyHarness::exitedWith(harness.waitForExit(), 0)) << harness.screen().screenText();
  const std::string screen = harness.screen().screenText();
  EXPECT_NE(screen.find("Input past end of file in readText"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Hit any key"), std::string::npos) << screen;
}

}  // namespace
}  // namespace leafturn::testing
