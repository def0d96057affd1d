#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "host/printer/LinuxPrinterDevice.h"
#include "support/CaseName.h"
#include "support/CupsSandbox.h"
#include "support/FakePrinterDevice.h"
#include "support/FaultOf.h"
#include "support/WatchedPrinterDevice.h"
#include "textio/Fault.h"
#include "textio/PrinterChannel.h"

namespace leafturn {
namespace {

using testing::CupsSandbox;
using testing::FakePrinterDevice;
using testing::faultOf;
using testing::WatchedPrinterDevice;

// Passed for both ports, so that no port device can take the output when the queue fails.
constexpr const char* kNoPort = "/nonexistent/lp0";

// One page as the passes print it: text lines (one of them holding every byte value), an empty
// line, a long line that breaks, the page-number line and the form-feed line.
void printPage(OutputChannel& out, int page) {
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
  out.printItem("Page " + std::to_string(page) + " first line", ItemSeparator::LineEnd);
  out.printItem(everyByte, ItemSeparator::LineEnd);
  out.printItem("", ItemSeparator::LineEnd);
  out.printItem(std::string(81, '='), ItemSeparator::LineEnd);
  out.printItem(std::string(27, ' '), ItemSeparator::NextZone);
  out.printItem(static_cast<double>(page), ItemSeparator::LineEnd);
  out.printItem("\f", ItemSeparator::LineEnd);
}

// Sends the same calls through a real channel, so the expected bytes include its line breaks and
// zone spacing, and a comparison tests only the way to the queue.
std::string expectedPage(int page) {
  FakePrinterDevice device;
  PrinterChannel channel(device);
  printPage(channel, page);
  return device.bytes;
}

// One scheduler for the whole program; each test leaves its queue accepting and idle.
class CupsPrinting : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Stays null where CUPS cannot be run; SetUp then skips before anything uses it. GoogleTest
    // calls this once for each suite built on the fixture, StateReasons included.
    if (CupsSandbox::whyUnavailable().empty()) sandbox = std::make_unique<CupsSandbox>();
  }
  static void TearDownTestSuite() { sandbox.reset(); }

  void SetUp() override {
    if (auto why = CupsSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    sandbox->useInThisProcess();
    // A job still being worked on would otherwise be counted after the figures below are taken and
    // pass for one of this test's own.
    ASSERT_TRUE(sandbox->waitUntilIdle());
    jobsBefore = sandbox->jobCount();
    capturedBefore = sandbox->capturedJobs().size();
  }

  // Captured jobs pile up over the suite, so the ones seen in SetUp are left off: with 5 before
  // and 7 now, the last two are returned. The wait must come first, or a job could be missing. It
  // is an EXPECT because ASSERT cannot be used in a function that returns a value.
  std::vector<std::string> newJobs() const {
    EXPECT_TRUE(sandbox->waitUntilIdle());
    std::vector<std::string> jobs = sandbox->capturedJobs();
    return {jobs.begin() + static_cast<long>(capturedBefore), jobs.end()};
  }

  static inline std::unique_ptr<CupsSandbox> sandbox;
  host::LinuxPrinterDevice printer{kNoPort, kNoPort, {}, LEAFTURN_CUPS_MODULE};
  WatchedPrinterDevice device{printer};
  PrinterChannel channel{device};
  int jobsBefore = 0;
  std::size_t capturedBefore = 0;
};

TEST_F(CupsPrinting, APageStreamArrivesUnchangedAsOneJob) {
  printPage(channel, 1);
  channel.close();
  EXPECT_EQ(newJobs(), std::vector<std::string>{expectedPage(1)});
}

// Runs are gathered and sent together, a run larger than a send after what was held before it:
// the job is the same bytes in the same order either way.
TEST_F(CupsPrinting, SmallAndLargeRunsArriveInOrder) {
  const std::string large(300 * 1024, 'L');
  testing::FakePrinterDevice expectedDevice;
  PrinterChannel expected(expectedDevice);
  for (const std::string& run : {std::string("small"), large, std::string("after"), large}) {
    channel.writeText(run);
    expected.writeText(run);
  }
  channel.close();
  EXPECT_EQ(newJobs(), std::vector<std::string>{expectedDevice.bytes});
}

TEST_F(CupsPrinting, EachPassBecomesOneJobInOrderAndEmptyBoundariesMakeNoJob) {
  // Nothing has been printed at this boundary, nor between the two consecutive ones below, so
  // neither may create a job. Pages 1 and 3 have no boundary between them and share one, which
  // makes two in all.
  channel.endJob();
  printPage(channel, 1);
  printPage(channel, 3);
  channel.endJob();
  channel.endJob();
  printPage(channel, 2);
  channel.close();
  EXPECT_EQ(newJobs(),
            (std::vector<std::string>{expectedPage(1) + expectedPage(3), expectedPage(2)}));
  EXPECT_EQ(sandbox->jobCount(), jobsBefore + 2);
}

TEST_F(CupsPrinting, AJobIsInThePrintersHandsAtTheBoundaryBeforeTheChannelCloses) {
  printPage(channel, 1);
  channel.endJob();
  // Read before close, so that only endJob can have sent the job.
  EXPECT_EQ(newJobs(), std::vector<std::string>{expectedPage(1)});
  channel.close();
}

TEST_F(CupsPrinting, AQueueRejectingJobsRaises24LeavesNoJobAndTheNextItemPrints) {
  sandbox->rejectJobs();
  EXPECT_EQ(faultOf(channel, "refused"), FaultCode::DeviceTimeout);
  EXPECT_EQ(faultOf(channel, "refused again"), FaultCode::DeviceTimeout);
  EXPECT_TRUE(device.isOpen);
  EXPECT_EQ(sandbox->jobCount(), jobsBefore);
  sandbox->acceptJobs();

  channel.printItem("accepted", ItemSeparator::LineEnd);
  channel.close();
  EXPECT_EQ(newJobs(), std::vector<std::string>{"accepted\r\n"});
}

struct ReasonsCase {
  const char* reasons;
  std::optional<FaultCode> code;  // nothing: the line prints
};

void PrintTo(const ReasonsCase& c, std::ostream* os) {
  *os << c.reasons;
}

// Takes the parameter through WithParamInterface because TestWithParam would bring in a second
// Test base beside the fixture's.
class StateReasons : public CupsPrinting, public ::testing::WithParamInterface<ReasonsCase> {
 protected:
  void TearDown() override {
    // The reasons live in the shared scheduler and would make later tests fault. TearDown also
    // runs after a skipped SetUp, when there is no sandbox.
    if (sandbox) sandbox->setStateReasons("none");
  }
};

TEST_P(StateReasons, AreCheckedWhenAJobIsCreated) {
  sandbox->setStateReasons(GetParam().reasons);
  EXPECT_EQ(faultOf(channel, "line"), GetParam().code);
  channel.close();
  if (GetParam().code) {
    EXPECT_EQ(sandbox->jobCount(), jobsBefore) << "no job is left behind";
  } else {
    EXPECT_EQ(newJobs(), std::vector<std::string>{"line\r\n"});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, StateReasons,
    ::testing::Values(
        ReasonsCase{.reasons = "media-empty-error", .code = FaultCode::OutOfPaper},
        ReasonsCase{.reasons = "media-empty", .code = FaultCode::OutOfPaper},
        ReasonsCase{.reasons = "cover-open-error,media-empty-warning",
                    .code = FaultCode::DeviceFault},
        ReasonsCase{.reasons = "media-empty-report", .code = std::nullopt},
        ReasonsCase{.reasons = "media-needed-warning,toner-low-report", .code = std::nullopt},
        ReasonsCase{.reasons = "cover-open-error", .code = FaultCode::DeviceFault},
        ReasonsCase{.reasons = "toner-low-warning,other-error", .code = FaultCode::DeviceFault},
        ReasonsCase{.reasons = "toner-low-warning", .code = std::nullopt}),
    [](const ::testing::TestParamInfo<ReasonsCase>& param) {
      return testing::caseName(param.param.reasons);
    });

TEST(CupsDestination, NoDestinationRaises68AtEveryByte) {
  if (auto why = CupsSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  CupsSandbox empty;
  empty.removeQueue();
  empty.useInThisProcess();
  host::LinuxPrinterDevice printer(kNoPort, kNoPort, {}, LEAFTURN_CUPS_MODULE);
  WatchedPrinterDevice device(printer);
  PrinterChannel channel(device);
  EXPECT_EQ(faultOf(channel, "x"), FaultCode::DeviceUnavailable);
  EXPECT_EQ(faultOf(channel, "x"), FaultCode::DeviceUnavailable);
  EXPECT_FALSE(device.isOpen);
  EXPECT_EQ(empty.jobCount(), 0);
}

TEST(CupsDestination, ASchedulerGoneInTheMiddleOfAJobRaises57) {
  if (auto why = CupsSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  auto gone = std::make_unique<CupsSandbox>();
  gone->useInThisProcess();
  host::LinuxPrinterDevice device(kNoPort, kNoPort, {}, LEAFTURN_CUPS_MODULE);
  PrinterChannel channel(device);
  // Starts the job, so that the scheduler is lost in the middle of it and not before the first
  // byte.
  channel.printItem("before", ItemSeparator::LineEnd);
  gone.reset();
  std::optional<FaultCode> code;
  // Output is gathered before it is sent, so the first lines may seem to succeed. Printing goes on
  // until a send meets the missing scheduler; if none does, the code stays empty and the check
  // fails.
  for (int i = 0; i < 100000 && !code; ++i) code = faultOf(channel, "after");
  EXPECT_EQ(code, FaultCode::DeviceIOError);
  channel.close();
}

// A document laid out here that the scheduler stops taking is cancelled, and the write says that
// the whole job is gone (nothing it took will print), so that the pass can be printed again from
// its first page; a raw job's bytes taken before a scheduler went are handed over instead (above).
TEST(CupsDestination, ALaidOutJobCutByASchedulerGoneIsDroppedWhole) {
  if (auto why = CupsSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  auto gone = std::make_unique<CupsSandbox>();
  gone->addTextQueue();
  gone->makeDefault(CupsSandbox::kTextQueue);
  gone->useInThisProcess();
  host::LinuxPrinterDevice device(kNoPort, kNoPort, {}, LEAFTURN_CUPS_MODULE);
  ASSERT_TRUE(device.open());
  // A page a write, each sent to the scheduler as it is finished.
  const std::string page = "a page of text\r\n\f\r\n";
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(page.data()), page.size());
  device.markPageEnd();
  ASSERT_FALSE(device.write(bytes, TextEncoding::Cp437).condition);
  gone.reset();
  PrinterWrite written;
  for (int i = 0; i < 100000 && !written.condition; ++i) {
    device.markPageEnd();
    written = device.write(bytes, TextEncoding::Cp437);
  }
  EXPECT_TRUE(written.condition.has_value());
  EXPECT_TRUE(written.jobDropped);
  device.close();
}

struct StalledCase {
  const char* name;
  bool jobStartedFirst;
  FaultCode code;
};

void PrintTo(const StalledCase& c, std::ostream* os) {
  *os << c.name;
}

class StalledScheduler : public ::testing::TestWithParam<StalledCase> {};

// Prints into a scheduler that holds its socket but never answers, in a child process whose exit
// status is the fault code and whose stderr goes to `errors`.
[[noreturn]] void printIntoStalled(CupsSandbox& cups, bool jobStartedFirst,
                                   const std::string& errors) {
  int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(fd, STDERR_FILENO);
  // A short silence is as good as the program's own to show that the wait ends.
  host::LinuxPrinterDevice device(kNoPort, kNoPort, {.connectMs = 2000, .silenceSeconds = 2.0},
                                  LEAFTURN_CUPS_MODULE);
  PrinterChannel channel(device);
  if (jobStartedFirst) channel.printItem("before", ItemSeparator::LineEnd);
  // Comes after the optional first item, which needs a scheduler that answers.
  cups.pause();
  std::optional<FaultCode> code;
  // If no line faults, the exit status is that of FaultCode::None, which matches neither case.
  // Leaving through _exit runs no destructors, so the child does not tear down the sandbox it
  // shares with the parent.
  for (int i = 0; i < 1000000 && !code; ++i) code = faultOf(channel, "after");
  ::_exit(static_cast<int>(code.value_or(FaultCode::None)));
}

// A hung scheduler must end in a fault, not in a program that waits for ever; libcups writes
// nothing on the way. The bound only tells a hang from an answer.
TEST_P(StalledScheduler, RaisesAFaultInsteadOfWaitingForEver) {
  if (auto why = CupsSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  CupsSandbox cups;
  cups.useInThisProcess();
  // Built before the fork, so parent and child use the same path; the process id keeps parallel
  // runs apart.
  std::string errors = std::filesystem::temp_directory_path() /
                       ("leafturn-cups-stderr-" + std::to_string(::getpid()));
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) printIntoStalled(cups, GetParam().jobStartedFirst, errors);

  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  int status = 0;
  pid_t done = 0;
  // With WNOHANG, waitpid returns 0 while the child is running, which lets the loop watch the
  // deadline as well.
  while ((done = ::waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  bool ended = done == child;
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  // Resumed only once the child is gone, so it can never get a late answer. This and the file's
  // removal stand before the ASSERTs, which would leave the function and skip them.
  cups.resume();
  std::ifstream written(errors);
  std::string stderrText{std::istreambuf_iterator<char>(written), {}};
  std::filesystem::remove(errors);

  ASSERT_TRUE(ended) << "still waiting for the scheduler after three minutes";
  // A child ended by a signal has no exit status to read as a fault code.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(GetParam().code));
  EXPECT_EQ(stderrText, "");
}

// The same silence gives 68 while no job exists and 57 once one has been started.
INSTANTIATE_TEST_SUITE_P(Stalls, StalledScheduler,
                         ::testing::Values(StalledCase{.name = "AtTheFirstByte",
                                                       .jobStartedFirst = false,
                                                       .code = FaultCode::DeviceUnavailable},
                                           StalledCase{.name = "InTheMiddleOfAJob",
                                                       .jobStartedFirst = true,
                                                       .code = FaultCode::DeviceIOError}),
                         testing::CaseNamed());

TEST(CupsDestination, AnUnreachableSchedulerRaises68) {
  ::setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
  host::LinuxPrinterDevice printer(kNoPort, kNoPort, {}, LEAFTURN_CUPS_MODULE);
  WatchedPrinterDevice device(printer);
  PrinterChannel channel(device);
  EXPECT_EQ(faultOf(channel, "x"), FaultCode::DeviceUnavailable);
  EXPECT_FALSE(device.isOpen);
}

}  // namespace
}  // namespace leafturn
