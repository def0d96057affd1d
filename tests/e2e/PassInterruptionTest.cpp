#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "support/CaseName.h"
#include "support/CupsSandbox.h"
#include "support/DialogueAnswers.h"
#include "support/PtyHarness.h"
#include "support/TempFolder.h"

namespace leafturn::testing {
namespace {

using std::chrono::milliseconds;

const std::string kPrintingOdd = "                         Now printing all of the ODD pages";
const std::string kPressAnyKey = "                           Press any <key> to continue";
const std::string kAnother = "                  Do you want to process another document(Y/n)?";

// DOC.TXT as a named pipe that the test feeds: the pass reads each line only once it is fed, so
// the test knows that the pass is still going on. Closing it ends the file.
class FedFile {
 public:
  explicit FedFile(const TempFolder& folder) {
    const std::string path = folder.path("DOC.TXT").string();
    ::mkfifo(path.c_str(), 0644);
    // Read and write, so that opening does not wait for a reader; never inherited.
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  }
  ~FedFile() { end(); }
  void feed(const std::string& bytes) const {
    [[maybe_unused]] ssize_t ignored = ::write(fd_, bytes.data(), bytes.size());
  }
  void end() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

class PassInterruption : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto why = CupsSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    cups = std::make_unique<CupsSandbox>();
  }

  PtyOptions options() const {
    return {.workingDirectory = folder.root().string(), .environment = cups->environment()};
  }

  // Answers every question up to the odd-page pass for the file `name`, and waits for the pass.
  static ::testing::AssertionResult startPrinting(PtyHarness& harness, const std::string& name) {
    if (auto answered = answerUpToTheOddPass(harness, name); !answered) return answered;
    if (!harness.waitForRow(11, kPrintingOdd)) {
      return ::testing::AssertionFailure() << harness.screen().screenText();
    }
    return ::testing::AssertionSuccess();
  }

  // The break ending: "*Break*" where the cursor stood below the printing message, the key wait,
  // status 0, and nothing of the cut pass in the queue.
  void expectBreakEnding(PtyHarness& harness) {
    ASSERT_TRUE(harness.waitForRow(13, "Hit any key to return to system"))
        << harness.screen().screenText();
    EXPECT_EQ(harness.row(11), kPrintingOdd);
    EXPECT_EQ(harness.row(12), "*Break*");
    std::optional<int> status;
    for (int press = 0; press < 50 && !status; ++press) {
      harness.type("x");
      status = harness.waitForExit(milliseconds(200));
    }
    ASSERT_TRUE(PtyHarness::exitedWith(status, 0)) << harness.screen().screenText();
    EXPECT_EQ(harness.unrestored(), "");
    ASSERT_TRUE(cups->waitUntilIdle()) << "a job left in the queue";
    EXPECT_EQ(cups->capturedBytes(), "") << "the cut pass was printed";
  }

  TempFolder folder;
  std::unique_ptr<CupsSandbox> cups;
};

// A pass that its file holds up, with no data or with a first line that never ends: Ctrl-C
// stops it at once.
struct StalledFileCase {
  const char* name;
  const char* typed;
  // DOC.TXT as a fed pipe: the pass has opened its job with the first line and waits for the
  // third, which never comes.
  bool fed;
};

void PrintTo(const StalledFileCase& c, std::ostream* out) {
  *out << c.name;
}

class CtrlCWhileTheFileStalls : public PassInterruption,
                                public ::testing::WithParamInterface<StalledFileCase> {};

TEST_P(CtrlCWhileTheFileStalls, StopsThePassAtOnceAndCancelsItsJob) {
  std::optional<FedFile> file;
  if (GetParam().fed) {
    file.emplace(folder);
    file->feed("L1\r\nL2\r\n");
  }
  PtyHarness harness(options());
  ASSERT_TRUE(startPrinting(harness, GetParam().typed));
  if (GetParam().fed) {
    ASSERT_TRUE(harness.waitUntil([&] { return cups->jobCount() == 1; }));
  }
  harness.settle();
  harness.type("\x03");
  expectBreakEnding(harness);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CtrlCWhileTheFileStalls,
    ::testing::Values(
        StalledFileCase{
            .name = "a pipe whose next line never comes", .typed = "DOC.TXT", .fed = true},
        // A new pseudo-terminal's master side never sends a byte.
        StalledFileCase{
            .name = "a device that sends nothing", .typed = "\\dev\\ptmx", .fed = false},
        // /dev/zero never ends its first line (its NULs are dropped from it).
        StalledFileCase{.name = "an endless device", .typed = "\\dev\\zero", .fed = false}),
    CaseNamed());

// Other keys typed while the file stalls do not end the wait for it: the pass goes on when the
// data comes.
TEST_F(PassInterruption, KeysTypedWhileTheFileStallsLeaveThePassWaiting) {
  FedFile file(folder);
  file.feed("L1\r\nL2\r\n");
  PtyHarness harness(options());
  ASSERT_TRUE(startPrinting(harness, "DOC.TXT"));
  ASSERT_TRUE(harness.waitUntil([&] { return cups->jobCount() == 1; }));
  harness.type("x");
  harness.settle(milliseconds(300));
  EXPECT_EQ(harness.row(11), kPrintingOdd);
  EXPECT_EQ(harness.row(12), "");
  EXPECT_FALSE(harness.waitForExit(milliseconds(100))) << "still printing";
  file.feed("L3\r\n");
  file.end();
  // The key typed meanwhile was kept: it stands at the turn-over wait.
  ASSERT_TRUE(harness.waitForRow(11, kPressAnyKey + "x")) << harness.screen().screenText();
}

// The first SIGTERM or SIGHUP ends a pass that waits for a stalled file at once, by that signal:
// the terminal back, the open job cancelled.
class EndingSignalWhileTheFileStalls : public PassInterruption,
                                       public ::testing::WithParamInterface<int> {};

TEST_P(EndingSignalWhileTheFileStalls, EndsAtOnceByTheSignalAndCancelsTheJob) {
  FedFile file(folder);
  file.feed("L1\r\nL2\r\n");
  PtyHarness harness(options());
  ASSERT_TRUE(startPrinting(harness, "DOC.TXT"));
  ASSERT_TRUE(harness.waitUntil([&] { return cups->jobCount() == 1; }));
  harness.settle();
  harness.sendSignal(GetParam());
  ASSERT_TRUE(PtyHarness::killedBy(harness.waitForExit(milliseconds(2000)), GetParam()))
      << harness.screen().screenText();
  EXPECT_EQ(harness.unrestored(), "");
  EXPECT_EQ(harness.row(11), kPrintingOdd);
  EXPECT_EQ(harness.screen().screenText().find("*Break*"), std::string::npos);
  ASSERT_TRUE(cups->waitUntilIdle()) << "a job left in the queue";
  EXPECT_EQ(cups->capturedBytes(), "") << "the cut pass was printed";
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalWhileTheFileStalls,
                         ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& param) { return std::string(sigabbrev_np(param.param)); });

// Answers typed while a pass prints go to the questions after it, in order.
TEST_F(PassInterruption, KeysTypedDuringAPassAnswerTheNextQuestions) {
  FedFile file(folder);
  file.feed("L1\r\nL2\r\n");
  PtyHarness harness(options());
  ASSERT_TRUE(startPrinting(harness, "DOC.TXT"));
  harness.type("\rn\r");
  harness.settle();
  file.feed("L3\r\n");
  file.end();
  ASSERT_TRUE(PtyHarness::exitedWith(harness.waitForExit(), 0)) << harness.screen().screenText();
  ASSERT_TRUE(cups->waitUntilIdle());
  EXPECT_EQ(cups->capturedBytes(), "L1\r\nL2\r\nL3\r\n\f\r\n\f\r\n");
}

// Job control needs a shell that owns the terminal (dash, which leaves the terminal's modes as
// the stopped program left them).
class StopWhilePrinting : public PassInterruption {
 protected:
  void SetUp() override {
    PassInterruption::SetUp();
    if (IsSkipped()) return;
    file = std::make_unique<FedFile>(folder);
    file->feed("L1\r\nL2\r\n");
    PtyOptions o = options();
    o.environment.push_back("PS1=$ ");
    o.arguments = {"-i"};
    o.binary = "/bin/dash";
    shell = std::make_unique<PtyHarness>(o);
    ASSERT_TRUE(shell->waitForRow(1, "$")) << shell->screen().screenText();
    shell->type(std::string(LEAFTURN_BINARY) + "\r");
    ASSERT_TRUE(startPrinting(*shell, "DOC.TXT"));
    shell->settle();
    before = shell->screen().screenText();
  }

  // Ctrl-Z: the shell's prompt with the terminal in its own modes. Then fg, and text typed
  // behind it while the program is not yet back. The file stalls all the while: raw mode and the
  // screen come back without waiting for its next line.
  void stopAndContinue() {
    shell->type("\x1a");
    ASSERT_TRUE(shell->waitForText("Stopped")) << shell->screen().screenText();
    ASSERT_TRUE(shell->waitUntil([&] { return shell->row(shell->cursorRow()) == "$"; }))
        << shell->screen().screenText();
    EXPECT_EQ(shell->unrestored(), "");
    shell->type("fg\rhello");
    ASSERT_TRUE(shell->waitUntil([&] {
      return shell->screen().screenText() == before && shell->cursorRow() == 12 &&
             shell->cursorColumn() == 1;
    })) << "an exact redraw while the pass goes on:\n"
        << shell->screen().screenText();
    EXPECT_EQ(shell->terminalModes().c_lflag & (ICANON | ECHO), 0u) << "raw again";
    EXPECT_EQ(shell->screen().upKeyBytes(), "\x1bOA") << "keypad mode again";
    file->feed("L3\r\n");
  }

  void backInTheShell() {
    ASSERT_TRUE(shell->waitUntil([&] { return shell->row(shell->cursorRow()) == "$"; }))
        << shell->screen().screenText();
    shell->type("exit\r");
    EXPECT_TRUE(PtyHarness::exitedWith(shell->waitForExit(), 0)) << shell->screen().screenText();
  }

  std::unique_ptr<FedFile> file;
  std::unique_ptr<PtyHarness> shell;
  std::string before;
};

TEST_F(StopWhilePrinting, FgRedrawsAtOnceAndWhatWasTypedMeanwhileIsNoAnswer) {
  stopAndContinue();
  file->end();
  ASSERT_TRUE(shell->waitForRow(11, kPressAnyKey)) << shell->screen().screenText();
  shell->settle();
  EXPECT_EQ(shell->row(11), kPressAnyKey) << "nothing typed into the next answer";
  EXPECT_EQ(shell->cursorColumn(), static_cast<int>(kPressAnyKey.size()) + 1);
  shell->type("\r");
  ASSERT_TRUE(shell->answerAt(8, kAnother, "n"));
  backInTheShell();
  ASSERT_TRUE(cups->waitUntilIdle());
  EXPECT_EQ(cups->capturedBytes(), "L1\r\nL2\r\nL3\r\n\f\r\n\f\r\n");
}

TEST_F(StopWhilePrinting, CtrlCAfterFgIsStillTheBreak) {
  stopAndContinue();
  shell->type("\x03");
  file->feed("L4\r\n");
  ASSERT_TRUE(shell->waitForRow(13, "Hit any key to return to system"))
      << shell->screen().screenText();
  EXPECT_EQ(shell->row(12), "*Break*");
  for (int press = 0; press < 50 && shell->row(shell->cursorRow()) != "$"; ++press) {
    shell->type("x");
    shell->settle(milliseconds(200));
  }
  backInTheShell();
  ASSERT_TRUE(cups->waitUntilIdle()) << "a job left in the queue";
  EXPECT_EQ(cups->capturedBytes(), "");
}

}  // namespace
}  // namespace leafturn::testing
