#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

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

// The break ending: "*Break*" where the cursor stood below the printing message, the key wait,
// and status 0 with the terminal back.
void expectBreakScreenAndExit(PtyHarness& harness) {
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
}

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
  // Feeds lines until the pass stops reading them: the pipe stays full for a while.
  void feedUntilFull() const {
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    const std::string lines = [] {
      std::string text;
      for (int i = 0; i < 1000; ++i) text += "Line " + std::to_string(100000 + i) + "\r\n";
      return text;
    }();
    for (int quiet = 0; quiet < 30;) {
      const bool took = ::write(fd_, lines.data(), lines.size()) > 0;
      quiet = took ? 0 : quiet + 1;
      if (!took) usleep(10000);
    }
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

  // The break ending, and nothing of the cut pass in the queue.
  void expectBreakEnding(PtyHarness& harness) {
    expectBreakScreenAndExit(harness);
    if (HasFatalFailure()) return;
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

// A printer port whose printer has stopped taking data: a raw pseudo-terminal whose master
// side nobody reads until the test drains it. The program finds it at /dev/lp0, bound there in a
// mount namespace of its own (a private /dev on a tmpfs), with no scheduler to reach.
class StalledPort {
 public:
  explicit StalledPort(const TempFolder& folder) : folder_(folder) {
    termios raw{};
    cfmakeraw(&raw);
    char name[128];
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) return;
    folder.write("port", "");
    folder.write("with-port.sh",
                 "set -e\n"
                 "mount --bind '" +
                     std::string(name) + "' '" + folder.path("port").string() +
                     "'\n"
                     "mount -t tmpfs tmpfs /dev\n"
                     "touch /dev/lp0\n"
                     "mount --bind '" +
                     folder.path("port").string() +
                     "' /dev/lp0\n"
                     "exec '" LEAFTURN_BINARY "'\n");
  }
  ~StalledPort() {
    stopDraining();
    ::close(master_);
    ::close(slave_);
  }

  // Why the program cannot be given the port here, or empty.
  std::string whyUnavailable() const {
    if (master_ < 0) return "no pseudo-terminal for the port";
    const std::string check = launcher() + " true 2>/dev/null";
    if (std::system(check.c_str()) != 0) return "no mount namespace can be made here";
    return {};
  }
  // The command that runs the program with the port as /dev/lp0.
  std::string command() const {
    return launcher() + " /bin/sh '" + folder_.path("with-port.sh").string() + "'";
  }
  PtyOptions options() const {
    return {.workingDirectory = folder_.root().string(),
            .environment = {"CUPS_SERVER=" + folder_.path("no-scheduler").string()},
            .arguments = {"-c", command()},
            .binary = "/bin/sh"};
  }

  // Whether the program has filled the port: bytes wait in it, and no more come for a while.
  bool isFull() const {
    int before = 0;
    int after = 0;
    if (::ioctl(master_, FIONREAD, &before) != 0 || before == 0) return false;
    usleep(200000);
    return ::ioctl(master_, FIONREAD, &after) == 0 && after == before;
  }
  // The printer takes data again: every byte from now on is read into received().
  void drain() {
    draining_ = std::thread([this] {
      char buffer[65536];
      pollfd ready{master_, POLLIN, 0};
      while (!stop_) {
        if (::poll(&ready, 1, 50) != 1) continue;
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got <= 0) break;
        std::lock_guard<std::mutex> lock(mutex_);
        received_.append(buffer, static_cast<std::size_t>(got));
      }
    });
  }
  std::string received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

 private:
  static std::string launcher() {
    return std::string("unshare --mount --propagation private") +
           (::geteuid() == 0 ? "" : " --map-root-user");
  }
  void stopDraining() {
    stop_ = true;
    if (draining_.joinable()) draining_.join();
  }

  const TempFolder& folder_;
  int master_ = -1;
  int slave_ = -1;
  std::thread draining_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string received_;
};

// The odd pass of a document of `lines` numbered lines, 60 a page, as it reaches a raw printer:
// each odd page with its form-feed line, and the pass's own at its end.
std::string numberedLine(int number) {
  return "Line " + std::to_string(100000 + number) + std::string(60, '.');
}
std::string numberedDocument(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += numberedLine(i) + "\r\n";
  return text;
}
std::string oddPassOf(int lines) {
  std::string bytes;
  for (int i = 0; i < lines; ++i) {
    if ((i / 60) % 2 == 0) bytes += numberedLine(i) + "\r\n";
    if (i % 60 == 59 && (i / 60) % 2 == 0) bytes += "\f\r\n";
  }
  return bytes + "\f\r\n";
}

// The pass has sent the port all it takes and waits for it to take more.
class PortInterruption : public ::testing::Test {
 protected:
  static constexpr int kLines = 9600;  // 80 pages, 720 KB: far more than the port holds

  void SetUp() override {
    if (auto why = port.whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    folder.write("DOC.TXT", numberedDocument(kLines));
  }

  // Answers every question up to the odd-page pass and waits until the port is full.
  static ::testing::AssertionResult startPrinting(PtyHarness& harness, StalledPort& port) {
    if (auto answered = answerUpToTheOddPass(harness, "DOC.TXT"); !answered) return answered;
    if (!harness.waitForRow(11, kPrintingOdd)) {
      return ::testing::AssertionFailure() << harness.screen().screenText();
    }
    if (!harness.waitUntil([&] { return port.isFull(); })) {
      return ::testing::AssertionFailure() << "the port never filled";
    }
    return ::testing::AssertionSuccess();
  }

  TempFolder folder;
  StalledPort port{folder};
};

// Ctrl-C does not wait for the printer: "*Break*" below the printing message, the key wait, and
// status 0 with the terminal back.
TEST_F(PortInterruption, CtrlCStopsAPassThatWaitsForThePrinterAtOnce) {
  PtyHarness harness(port.options());
  ASSERT_TRUE(startPrinting(harness, port));
  harness.type("\x03");
  expectBreakScreenAndExit(harness);
}

// Other keys typed while the port stalls do not end the wait for it, nor turn it into a busy
// loop: the pass goes on when the printer takes data, and the key stands at the turn-over wait.
TEST_F(PortInterruption, KeysTypedWhileThePortStallsLeaveThePassWaiting) {
  PtyHarness harness(port.options());
  ASSERT_TRUE(startPrinting(harness, port));
  harness.type("x");
  harness.settle(milliseconds(300));
  EXPECT_EQ(harness.row(11), kPrintingOdd);
  EXPECT_EQ(harness.row(12), "");
  EXPECT_FALSE(harness.waitForExit(milliseconds(100))) << "still printing";
  port.drain();
  ASSERT_TRUE(harness.waitForRow(11, kPressAnyKey + "x")) << harness.screen().screenText();
}

// The first SIGTERM or SIGHUP ends a pass that waits for the printer at once, by that signal,
// with the terminal back.
class EndingSignalWhileThePortStalls : public PortInterruption,
                                       public ::testing::WithParamInterface<int> {};

TEST_P(EndingSignalWhileThePortStalls, EndsAtOnceByTheSignal) {
  PtyHarness harness(port.options());
  ASSERT_TRUE(startPrinting(harness, port));
  harness.sendSignal(GetParam());
  ASSERT_TRUE(PtyHarness::killedBy(harness.waitForExit(milliseconds(2000)), GetParam()))
      << harness.screen().screenText();
  EXPECT_EQ(harness.unrestored(), "");
  EXPECT_EQ(harness.row(11), kPrintingOdd);
  EXPECT_EQ(harness.screen().screenText().find("*Break*"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalWhileThePortStalls,
                         ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& param) { return std::string(sigabbrev_np(param.param)); });

// Ctrl-Z and fg while the port stalls, from a shell with job control: the shell's prompt in its
// own modes, then raw mode and the exact screen back at once. When the printer takes data again
// the pass goes on from where it was: the odd pages reach it whole, each byte once.
TEST_F(PortInterruption, StopAndFgWhileThePortStallsAndThePassGoesOn) {
  PtyOptions o{.workingDirectory = folder.root().string(),
               .environment = port.options().environment,
               .arguments = {"-i"},
               .binary = "/bin/dash"};
  o.environment.push_back("PS1=$ ");
  PtyHarness shell(o);
  ASSERT_TRUE(shell.waitForRow(1, "$")) << shell.screen().screenText();
  shell.type("clear; " + port.command() + "\r");
  ASSERT_TRUE(startPrinting(shell, port));
  shell.settle();
  const std::string before = shell.screen().screenText();

  shell.type("\x1a");
  ASSERT_TRUE(shell.waitForText("Stopped")) << shell.screen().screenText();
  ASSERT_TRUE(shell.waitUntil([&] { return shell.row(shell.cursorRow()) == "$"; }))
      << shell.screen().screenText();
  EXPECT_EQ(shell.unrestored(), "");
  shell.type("fg\r");
  ASSERT_TRUE(shell.waitUntil([&] {
    return shell.screen().screenText() == before && shell.cursorRow() == 12 &&
           shell.cursorColumn() == 1;
  })) << "an exact redraw while the port stalls:\n"
      << shell.screen().screenText();
  EXPECT_EQ(shell.terminalModes().c_lflag & (ICANON | ECHO), 0u) << "raw again";
  EXPECT_EQ(shell.screen().upKeyBytes(), "\x1bOA") << "keypad mode again";

  port.drain();
  ASSERT_TRUE(shell.waitForRow(11, kPressAnyKey)) << shell.screen().screenText();
  // The pass has handed the port every byte; the last of them may still be on their way.
  const std::string expected = oddPassOf(kLines);
  shell.waitUntil([&] { return port.received().size() >= expected.size(); });
  EXPECT_TRUE(port.received() == expected)
      << port.received().size() << " bytes of " << expected.size();
  shell.type("\r");
  ASSERT_TRUE(shell.answerAt(8, kAnother, "n"));
  ASSERT_TRUE(shell.waitUntil([&] { return shell.row(shell.cursorRow()) == "$"; }))
      << shell.screen().screenText();
  shell.type("exit\r");
  EXPECT_TRUE(PtyHarness::exitedWith(shell.waitForExit(), 0)) << shell.screen().screenText();
}

// The scheduler stops taking the pass's data in the middle of a send (it hangs, here stopped
// with SIGSTOP), and the pass waits inside libcups: the break and the ending signals do not
// wait for the scheduler's silence timeout there either.
class SilentScheduler : public PassInterruption {
 protected:
  void SetUp() override {
    PassInterruption::SetUp();
    if (IsSkipped()) return;
    file = std::make_unique<FedFile>(folder);
    file->feed("L1\r\nL2\r\n");
    harness = std::make_unique<PtyHarness>(options());
    ASSERT_TRUE(startPrinting(*harness, "DOC.TXT"));
    ASSERT_TRUE(harness->waitUntil([&] { return cups->jobCount() == 1; }));
    cups->pause();
    file->feedUntilFull();
  }
  void TearDown() override { cups->resume(); }

  std::unique_ptr<FedFile> file;
  std::unique_ptr<PtyHarness> harness;
};

TEST_F(SilentScheduler, CtrlCStopsAPassThatWaitsForTheSchedulerAtOnce) {
  harness->type("\x03");
  ASSERT_TRUE(harness->waitForRow(12, "*Break*", milliseconds(1500)))
      << harness->screen().screenText();
  EXPECT_EQ(harness->row(11), kPrintingOdd);
  // The scheduler answers again: the cut job's cancel, tried again before the key wait, goes
  // through.
  cups->resume();
  ASSERT_TRUE(harness->waitForRow(13, "Hit any key to return to system"))
      << harness->screen().screenText();
  std::optional<int> status;
  for (int press = 0; press < 50 && !status; ++press) {
    harness->type("x");
    status = harness->waitForExit(milliseconds(200));
  }
  ASSERT_TRUE(PtyHarness::exitedWith(status, 0)) << harness->screen().screenText();
  EXPECT_EQ(harness->unrestored(), "");
  ASSERT_TRUE(cups->waitUntilIdle()) << "a job left in the queue";
  EXPECT_EQ(cups->capturedBytes(), "") << "the cut pass was printed";
}

// The cut job stays with the silent scheduler: ending at once leaves no time to wait for it.
class EndingSignalWhileTheSchedulerIsSilent : public SilentScheduler,
                                              public ::testing::WithParamInterface<int> {};

TEST_P(EndingSignalWhileTheSchedulerIsSilent, EndsAtOnceByTheSignal) {
  harness->sendSignal(GetParam());
  ASSERT_TRUE(PtyHarness::killedBy(harness->waitForExit(milliseconds(3000)), GetParam()))
      << harness->screen().screenText();
  EXPECT_EQ(harness->unrestored(), "");
  EXPECT_EQ(harness->row(11), kPrintingOdd);
  EXPECT_EQ(harness->row(12), "") << "no fault shown on the way out";
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalWhileTheSchedulerIsSilent,
                         ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& param) { return std::string(sigabbrev_np(param.param)); });

}  // namespace
}  // namespace leafturn::testing
