#include <cups/ipp.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "host/printer/LinuxPrinterDevice.h"
#include "support/CaseName.h"
#include "support/CupsSandbox.h"
#include "support/FaultOf.h"
#include "textio/Fault.h"
#include "textio/PrinterChannel.h"

namespace leafturn {
namespace {

using std::chrono::milliseconds;
using testing::CupsSandbox;
using testing::faultOf;

constexpr const char* kNoPort = "/nonexistent/lp0";

// One scheduler for the suite; each job handed over is watched only briefly, so that the tests
// reach the later looks at once.
class JobWatch : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    ::setenv("LEAFTURN_CUPS_WATCH_MS", "50", 1);
    if (CupsSandbox::whyUnavailable().empty()) sandbox = std::make_unique<CupsSandbox>();
  }
  static void TearDownTestSuite() {
    sandbox.reset();
    ::unsetenv("LEAFTURN_CUPS_WATCH_MS");
  }

  void SetUp() override {
    if (auto why = CupsSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    sandbox->useInThisProcess();
    ASSERT_TRUE(sandbox->waitUntilIdle());
    capturedBefore = sandbox->capturedJobs().size();
  }
  void TearDown() override {
    if (!sandbox) return;
    channel.close();
    sandbox->slowDown(CupsSandbox::kQueue, milliseconds(0));
    sandbox->cancelEveryJob();
  }

  // Prints one line as a job and hands it over; returns the job's id.
  int handOver(const std::string& line) {
    channel.printItem(line, ItemSeparator::LineEnd);
    EXPECT_EQ(faultOf([&] { channel.endJob(); }), std::nullopt) << "at the hand-over";
    return sandbox->lastJob();
  }

  // The fault of a look at the last `count` jobs, and what it told of the jobs after the lost one.
  std::optional<FaultCode> look(int count) {
    handedOverAfter = -1;
    return faultOf([&] { channel.watchJobs(count, [&](int after) { handedOverAfter = after; }); });
  }

  bool waitForState(int job, int state) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sandbox->jobState(job) != state) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(milliseconds(20));
    }
    return true;
  }

  static inline std::unique_ptr<CupsSandbox> sandbox;
  host::LinuxPrinterDevice device{kNoPort, kNoPort, {}, LEAFTURN_CUPS_MODULE};
  PrinterChannel channel{device};
  std::size_t capturedBefore = 0;
  int handedOverAfter = -1;
};

struct LossCase {
  const char* name;
  // Makes the job handed over next one the printer loses later.
  std::function<void(JobWatch&, const CupsSandbox&)> arrange;
  // Loses job `job`; the job's state once lost.
  std::function<void(const CupsSandbox&, int job)> lose;
  int lostState;
};

void PrintTo(const LossCase& c, std::ostream* out) {
  *out << c.name;
}

class LateLoss : public JobWatch, public ::testing::WithParamInterface<LossCase> {};

// A job the printer loses after its hand-over is told at the next look as the printer that is
// not on line; one held or stopped is cancelled, so that it cannot print beside its reprint.
TEST_P(LateLoss, IsToldAtTheNextLookAndLeavesNothingToPrint) {
  GetParam().arrange(*this, *sandbox);
  const int job = handOver("lost");
  EXPECT_EQ(look(1), std::nullopt) << "still with the printer";
  GetParam().lose(*sandbox, job);
  ASSERT_TRUE(waitForState(job, GetParam().lostState));
  EXPECT_EQ(look(1), FaultCode::DeviceFault);
  EXPECT_EQ(handedOverAfter, 0);
  EXPECT_TRUE(waitForState(
      job, GetParam().lostState == IPP_JSTATE_ABORTED ? IPP_JSTATE_ABORTED : IPP_JSTATE_CANCELED));
  EXPECT_EQ(look(1), std::nullopt) << "told once";
  EXPECT_EQ(sandbox->capturedJobs().size(), capturedBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Losses, LateLoss,
    ::testing::Values(
        LossCase{.name = "aborted by a printer that fails",
                 .arrange = [](JobWatch&,
                               const CupsSandbox& cups) { cups.failNextJob(milliseconds(300)); },
                 .lose = [](const CupsSandbox&, int) {},
                 .lostState = IPP_JSTATE_ABORTED},
        LossCase{.name = "cancelled by someone else",
                 .arrange =
                     [](JobWatch&, const CupsSandbox& cups) {
                       cups.slowDown(CupsSandbox::kQueue, milliseconds(5000));
                     },
                 .lose = [](const CupsSandbox& cups, int job) { cups.cancelJob(job); },
                 .lostState = IPP_JSTATE_CANCELED},
        LossCase{.name = "held by someone else",
                 .arrange =
                     [](JobWatch& watch, const CupsSandbox& cups) {
                       // A job of another user's printing first keeps the job pending.
                       cups.slowDown(CupsSandbox::kQueue, milliseconds(5000));
                       const int first = watch.handOver("first");
                       ASSERT_TRUE(watch.waitForState(first, IPP_JSTATE_PROCESSING));
                     },
                 .lose = [](const CupsSandbox& cups, int job) { cups.holdJob(job); },
                 .lostState = IPP_JSTATE_HELD}),
    testing::CaseNamed());

// The odd pass's job lost while the even pass's waits behind it: both are printed again, so the
// even one is cancelled.
TEST_F(JobWatch, AJobLostTakesTheJobsHandedOverAfterIt) {
  sandbox->slowDown(CupsSandbox::kQueue, milliseconds(5000));
  const int odd = handOver("odd");
  const int even = handOver("even");
  sandbox->cancelJob(odd);
  ASSERT_TRUE(waitForState(odd, IPP_JSTATE_CANCELED));
  EXPECT_EQ(look(2), FaultCode::DeviceFault);
  EXPECT_EQ(handedOverAfter, 1);
  EXPECT_TRUE(waitForState(even, IPP_JSTATE_CANCELED));
}

// A look covers only the jobs it is asked about: an earlier document's are left to the printer.
TEST_F(JobWatch, JobsBeforeTheLastOnesAreLeftToThePrinter) {
  sandbox->slowDown(CupsSandbox::kQueue, milliseconds(5000));
  const int earlier = handOver("earlier");
  const int later = handOver("later");
  sandbox->cancelJob(earlier);
  ASSERT_TRUE(waitForState(earlier, IPP_JSTATE_CANCELED));
  EXPECT_EQ(look(1), std::nullopt);
  EXPECT_EQ(look(2), std::nullopt) << "no longer watched";
  EXPECT_NE(sandbox->jobState(later), IPP_JSTATE_CANCELED);
}

// A hold the queue puts on a job whatever it asked for (here an operator's, while the job waits
// behind another) would print the pass after the turn-over, or never: the hand-over tells it as
// the printer that is not on line, and the job is cancelled.
TEST_F(JobWatch, AJobHeldAtItsHandOverIsAFaultAndIsCancelled) {
  sandbox->slowDown(CupsSandbox::kQueue, milliseconds(5000));
  const int first = handOver("first");
  ASSERT_TRUE(waitForState(first, IPP_JSTATE_PROCESSING));
  ::setenv("LEAFTURN_CUPS_WATCH_MS", "5000", 1);
  host::LinuxPrinterDevice watching(kNoPort, kNoPort, {}, LEAFTURN_CUPS_MODULE);
  PrinterChannel held(watching);
  held.printItem("held", ItemSeparator::LineEnd);
  ::setenv("LEAFTURN_CUPS_WATCH_MS", "50", 1);
  const int job = sandbox->lastJob();
  std::thread operatorHold([&] {
    if (waitForState(job, IPP_JSTATE_PENDING)) sandbox->holdJob(job);
  });
  const std::optional<FaultCode> fault = faultOf([&] { held.endJob(); });
  operatorHold.join();
  EXPECT_EQ(fault, FaultCode::DeviceFault);
  EXPECT_TRUE(waitForState(job, IPP_JSTATE_CANCELED));
  held.close();
}

// A look asks the scheduler once for each job still with the printer, and nothing when there is
// none.
TEST_F(JobWatch, ALookAsksOnceForEachJobStillWithThePrinter) {
  const auto asked = [] { return sandbox->requestsAnswered("Get-Job-Attributes"); };
  channel.printItem("opens the printer", ItemSeparator::LineEnd);
  channel.cancelJob();
  int before = asked();
  EXPECT_EQ(look(2), std::nullopt);
  EXPECT_EQ(asked(), before);
  sandbox->slowDown(CupsSandbox::kQueue, milliseconds(5000));
  handOver("printing");
  before = asked();
  EXPECT_EQ(look(1), std::nullopt);
  EXPECT_EQ(asked(), before + 1);
  handOver("waiting behind it");
  before = asked();
  EXPECT_EQ(look(2), std::nullopt);
  EXPECT_EQ(asked(), before + 2);
}

// A job printed by the time of the look is no fault.
TEST_F(JobWatch, AJobPrintedIsNoFault) {
  handOver("printed");
  ASSERT_TRUE(sandbox->waitUntilIdle());
  EXPECT_EQ(look(2), std::nullopt);
  EXPECT_EQ(sandbox->capturedJobs().size(), capturedBefore + 1);
}

}  // namespace
}  // namespace leafturn
