#include <cups/ipp.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "support/CaseName.h"
#include "support/CupsSandbox.h"
#include "support/DialogueAnswers.h"
#include "support/DriverlessSandbox.h"
#include "support/PtyHarness.h"
#include "support/TempFolder.h"

namespace leafturn::testing {
namespace {

using std::chrono::milliseconds;

const std::string kNotOnLine = "Your printer is not on-line ** PRESS <ENTER>";

std::string lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

const std::string kPressReturn = "                             Press RETURN to Continue";
const std::string kPressAnyKey = "                           Press any <key> to continue";
const std::string kAnotherDocument =
    "                  Do you want to process another document(Y/n)?";

// The turn-over wait, the even pass and "n" to another document; the program ends.
::testing::AssertionResult turnOverAndEnd(PtyHarness& harness) {
  if (auto turned = harness.answerAt(11, kPressAnyKey, ""); !turned) return turned;
  if (auto another = harness.answerAt(8, kAnotherDocument, "n"); !another) return another;
  if (!PtyHarness::exitedWith(harness.waitForExit(), 0)) {
    return ::testing::AssertionFailure() << harness.screen().screenText();
  }
  return ::testing::AssertionSuccess();
}

// Prints `name` whole: the odd pass, the turn-over, the even pass, and no other document.
::testing::AssertionResult printWhole(PtyHarness& harness, const std::string& name) {
  if (auto started = answerUpToTheOddPass(harness, name); !started) return started;
  return turnOverAndEnd(harness);
}

class CupsJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("PRINTER");
    ::unsetenv("LPDEST");
    if (auto why = CupsSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    cups = std::make_unique<CupsSandbox>();
  }

  PtyOptions options(const std::vector<std::string>& environment) const {
    return {.workingDirectory = folder.root().string(), .environment = environment};
  }
  PtyOptions options() const { return options(cups->environment()); }
  // The sandbox's scheduler, a short watch of each job handed over, and `more`.
  PtyOptions quickOptions(const std::vector<std::string>& more = {}) const {
    std::vector<std::string> environment = cups->environment();
    environment.push_back("LEAFTURN_CUPS_WATCH_MS=100");
    environment.insert(environment.end(), more.begin(), more.end());
    return options(environment);
  }
  // The jobs the queue has printed since `before` of them.
  std::vector<std::string> jobsSince(std::size_t before,
                                     const std::string& queue = CupsSandbox::kQueue) const {
    EXPECT_TRUE(cups->waitUntilSettled());
    const std::vector<std::string> jobs = cups->capturedJobs(queue);
    return {jobs.begin() + static_cast<long>(std::min(before, jobs.size())), jobs.end()};
  }
  bool lastJobAborted(PtyHarness& harness) const {
    return harness.waitUntil([&] { return cups->jobState(cups->lastJob()) == IPP_JSTATE_ABORTED; });
  }

  TempFolder folder;
  std::unique_ptr<CupsSandbox> cups;
};

// A queue in front of a printer that takes only image/urf has no filter for a text document:
// the pass stops at its first line with the printer that is not on line, and nothing is queued.
TEST_F(CupsJobs, AQueueThatCannotTakeThePassIsNotOnLine) {
  if (auto why = DriverlessSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  DriverlessSandbox printer({.format = DriverlessSandbox::Format::Urf});
  folder.write("DOC.TXT", lines(10));
  PtyHarness harness(options(printer.environment()));
  ASSERT_TRUE(answerUpToTheOddPass(harness, "DOC.TXT"));
  ASSERT_TRUE(harness.waitForText(kNotOnLine)) << harness.screen().screenText();
  ASSERT_TRUE(printer.waitUntilIdle());
  for (const auto& job : printer.scheduledJobs()) {
    EXPECT_NE(job.state, IPP_JSTATE_COMPLETED) << job.name;
  }
  EXPECT_TRUE(printer.receivedJobs().empty());
}

// A job the scheduler takes and then aborts (its backend fails) is told at the turn-over.
TEST_F(CupsJobs, AJobAbortedAfterItsDocumentIsNotOnLineAtTheTurnOver) {
  cups->failJobs();
  folder.write("DOC.TXT", lines(10));
  PtyHarness harness(options());
  ASSERT_TRUE(answerUpToTheOddPass(harness, "DOC.TXT"));
  ASSERT_TRUE(harness.waitForText(kNotOnLine)) << harness.screen().screenText();
  EXPECT_NE(harness.screen().screenText().find("Turn PRINTED side up"), std::string::npos)
      << harness.screen().screenText();
  ASSERT_TRUE(cups->waitUntilIdle());
  EXPECT_EQ(cups->capturedBytes(), "");
}

// One empty tray of several, reported by the printer as a warning, prints on.
TEST_F(CupsJobs, AReportedEmptyTrayPrintsBothPasses) {
  cups->setStateReasons("media-empty-report");
  cups->reportFromBackend("media-empty-report");
  folder.write("DOC.TXT", lines(70));
  PtyHarness harness(options());
  ASSERT_TRUE(printWhole(harness, "DOC.TXT"));
  ASSERT_TRUE(cups->waitUntilIdle());
  EXPECT_EQ(cups->capturedJobs().size(), 2u);
}

// A class of raw queues gets the bytes a raw queue gets.
TEST_F(CupsJobs, AClassOfRawQueuesGetsTheRawBytes) {
  folder.write("DOC.TXT", lines(70));
  {
    PtyHarness harness(options());
    ASSERT_TRUE(printWhole(harness, "DOC.TXT"));
  }
  cups->addClass("rawclass", {CupsSandbox::kQueue});
  cups->makeDefault("rawclass");
  {
    PtyHarness harness(options());
    ASSERT_TRUE(printWhole(harness, "DOC.TXT"));
  }
  ASSERT_TRUE(cups->waitUntilIdle());
  const std::vector<std::string> jobs = cups->capturedJobs();
  ASSERT_EQ(jobs.size(), 4u);
  EXPECT_EQ(jobs[2], jobs[0]);
  EXPECT_EQ(jobs[3], jobs[1]);
}

// Each pass is printed on one printer of the class, the one that holds the odd pages, where CUPS
// itself hands each job to the next member that is free.
TEST_F(CupsJobs, BothPassesPrintOnOneMemberOfAClass) {
  cups->addRawQueue("second");
  cups->addClass("pair", {CupsSandbox::kQueue, "second"});
  folder.write("DOC.TXT", lines(70));
  for (int job = 0; job < 2; ++job) {
    cups->printWithLp("pair", folder.path("DOC.TXT").string());
    ASSERT_TRUE(cups->waitUntilIdle());
  }
  ASSERT_EQ(cups->capturedJobs().size(), 1u) << "CUPS spreads the jobs of a class";
  ASSERT_EQ(cups->capturedJobs("second").size(), 1u);

  cups->makeDefault("pair");
  PtyHarness harness(options());
  ASSERT_TRUE(printWhole(harness, "DOC.TXT"));
  ASSERT_TRUE(cups->waitUntilIdle());
  EXPECT_EQ(cups->capturedJobs().size(), 3u);
  EXPECT_EQ(cups->capturedJobs("second").size(), 1u);
}

struct LostPassCase {
  const char* name;
  bool even;  // the even pass is the one that fails
};

void PrintTo(const LostPassCase& c, std::ostream* out) {
  *out << c.name;
}

class LostPass : public CupsJobs, public ::testing::WithParamInterface<LostPassCase> {};

// The printer fails a second into a pass, long after the job was handed over: the next wait
// tells the printer that is not on line, and after Enter the pass is printed again whole, so
// that in the end the printer has printed what a run without a failure prints.
TEST_P(LostPass, IsToldAtTheNextWaitAndPrintedAgainInFull) {
  folder.write("DOC.TXT", lines(130));
  {
    PtyHarness clean(quickOptions());
    ASSERT_TRUE(printWhole(clean, "DOC.TXT"));
  }
  const std::vector<std::string> cleanRun = jobsSince(0);
  ASSERT_EQ(cleanRun.size(), 2u);

  PtyHarness harness(quickOptions());
  if (!GetParam().even) cups->failNextJob(milliseconds(1000));
  ASSERT_TRUE(answerUpToTheOddPass(harness, "DOC.TXT"));
  ASSERT_TRUE(harness.waitForRow(11, kPressAnyKey)) << harness.screen().screenText();
  if (GetParam().even) {
    cups->failNextJob(milliseconds(1000));
    harness.type("\r");
    ASSERT_TRUE(harness.waitForRow(8, kAnotherDocument)) << harness.screen().screenText();
  }
  ASSERT_TRUE(lastJobAborted(harness));
  harness.type(GetParam().even ? "n\r" : "\r");
  ASSERT_TRUE(harness.waitForText(kNotOnLine)) << harness.screen().screenText();
  harness.type("\r");
  if (!GetParam().even) {
    ASSERT_TRUE(harness.answerAt(9, kPressReturn, ""));
  }
  ASSERT_TRUE(turnOverAndEnd(harness));
  EXPECT_EQ(jobsSince(cleanRun.size()), cleanRun);
}

INSTANTIATE_TEST_SUITE_P(Passes, LostPass,
                         ::testing::Values(LostPassCase{.name = "odd pass", .even = false},
                                           LostPassCase{.name = "even pass", .even = true}),
                         CaseNamed());

// A queue's default that would hold the jobs, leave pages out or turn them: each acts on a job
// of lp, and none on the program's, which ask for all their pages, upright, printed now.
struct QueueDefaultCase {
  const char* name;
  const char* option;
  std::function<void(const CupsSandbox&, const std::vector<std::string>&)> actsOnLp;
};

void PrintTo(const QueueDefaultCase& c, std::ostream* out) {
  *out << c.name;
}

bool upright(const DriverlessSandbox::PrintedPage& page) {
  const std::size_t by = page.size.find('x');
  return std::stod(page.size.substr(0, by)) < std::stod(page.size.substr(by + 1));
}

std::vector<DriverlessSandbox::PrintedPage> pagesOf(const TempFolder& folder,
                                                    const std::string& pdf) {
  folder.write("job.pdf", pdf);
  return DriverlessSandbox::printedPages(folder.path("job.pdf").string());
}

class QueueDefaults : public CupsJobs, public ::testing::WithParamInterface<QueueDefaultCase> {};

TEST_P(QueueDefaults, ActOnAJobOfLpButNotOnTheProgramsJobs) {
  cups->addPagesQueue();
  cups->setQueueOption(CupsSandbox::kPagesQueue, GetParam().option);
  folder.write("LP.TXT", "first\fsecond\fthird\n");
  cups->printWithLp(CupsSandbox::kPagesQueue, folder.path("LP.TXT").string());
  GetParam().actsOnLp(*cups, jobsSince(0, CupsSandbox::kPagesQueue));

  const std::size_t before = cups->capturedJobs(CupsSandbox::kPagesQueue).size();
  folder.write("DOC.TXT", lines(240));
  PtyHarness harness(quickOptions({std::string("PRINTER=") + CupsSandbox::kPagesQueue}));
  ASSERT_TRUE(printWhole(harness, "DOC.TXT"));
  const std::vector<std::string> jobs = jobsSince(before, CupsSandbox::kPagesQueue);
  ASSERT_EQ(jobs.size(), 2u);
  // Four pages of 60 lines; each pass ends on the empty sheet after its last full page.
  const std::vector<std::vector<std::string>> firstLines{{"Line 1", "Line 121", ""},
                                                         {"Line 61", "Line 181", ""}};
  for (std::size_t pass = 0; pass < jobs.size(); ++pass) {
    std::vector<std::string> firsts;
    for (const auto& page : pagesOf(folder, jobs[pass])) {
      EXPECT_TRUE(upright(page)) << page.size;
      firsts.push_back(page.lines.empty() ? "" : page.lines.front());
    }
    EXPECT_EQ(firsts, firstLines[pass]) << "pass " << pass;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Defaults, QueueDefaults,
    ::testing::Values(
        QueueDefaultCase{.name = "held until released",
                         .option = "job-hold-until-default=indefinite",
                         .actsOnLp =
                             [](const CupsSandbox& cups, const std::vector<std::string>& jobs) {
                               EXPECT_TRUE(jobs.empty());
                               EXPECT_EQ(cups.jobState(cups.lastJob()), IPP_JSTATE_HELD);
                             }},
        QueueDefaultCase{.name = "first page only",
                         .option = "page-ranges-default=1",
                         .actsOnLp =
                             [](const CupsSandbox&, const std::vector<std::string>& jobs) {
                               ASSERT_EQ(jobs.size(), 1u);
                               TempFolder folder;
                               EXPECT_EQ(pagesOf(folder, jobs[0]).size(), 1u);
                             }},
        QueueDefaultCase{.name = "landscape",
                         .option = "orientation-requested-default=4",
                         .actsOnLp =
                             [](const CupsSandbox&, const std::vector<std::string>& jobs) {
                               ASSERT_EQ(jobs.size(), 1u);
                               TempFolder folder;
                               const auto pages = pagesOf(folder, jobs[0]);
                               ASSERT_EQ(pages.size(), 3u);
                               EXPECT_FALSE(upright(pages[0])) << pages[0].size;
                             }}),
    CaseNamed());

// A queue that is not raw gets pages drawn in DejaVu Sans Mono; without the face no page can be
// drawn, which is a printer that is not on line, and no job of the pass is printed.
TEST_F(CupsJobs, APageThatCannotBeDrawnIsNotOnLine) {
  cups->addTextQueue();
  folder.write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
  folder.write("DOC.TXT", lines(10));
  std::vector<std::string> environment = cups->environment();
  environment.push_back(std::string("PRINTER=") + CupsSandbox::kTextQueue);
  environment.push_back("FONTCONFIG_FILE=" + folder.path("fonts.conf").string());
  PtyHarness harness(options(environment));
  ASSERT_TRUE(answerUpToTheOddPass(harness, "DOC.TXT"));
  ASSERT_TRUE(harness.waitForText(kNotOnLine)) << harness.screen().screenText();
  ASSERT_TRUE(cups->waitUntilIdle());
  EXPECT_TRUE(cups->capturedJobs(CupsSandbox::kTextQueue).empty());
}

// A file that only grows while the test writes to it.
class GrowingFile {
 public:
  explicit GrowingFile(const TempFolder& folder) {
    const std::string path = folder.path("DOC.TXT").string();
    ::mkfifo(path.c_str(), 0644);
    // Read and write, so that opening does not wait for a reader; never inherited.
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  }
  ~GrowingFile() {
    stopFeeding();
    ::close(fd_);
  }
  void feed(const std::string& bytes) const {
    [[maybe_unused]] ssize_t ignored = ::write(fd_, bytes.data(), bytes.size());
  }
  // Keeps the reader supplied with lines until stopFeeding().
  void keepFeeding() {
    feeder_ = std::thread([this] {
      const std::string line = std::string(79, 'x') + "\r\n";
      while (feeding_) {
        if (::write(fd_, line.data(), line.size()) < 0)
          std::this_thread::sleep_for(milliseconds(5));
      }
    });
  }
  void stopFeeding() {
    feeding_ = false;
    if (feeder_.joinable()) feeder_.join();
  }

 private:
  int fd_ = -1;
  std::atomic<bool> feeding_{true};
  std::thread feeder_;
};

// A scheduler stopped in the middle of a pass gives "? " after the silence; the job it held
// half received is cancelled once it runs again, not left "job-incoming".
TEST_F(CupsJobs, AJobCutByAStoppedSchedulerIsCancelledOnceItAnswers) {
  GrowingFile file(folder);
  file.feed(lines(2));
  PtyHarness harness(quickOptions({"LEAFTURN_CUPS_SILENCE_SECONDS=1"}));
  ASSERT_TRUE(answerUpToTheOddPass(harness, "DOC.TXT"));
  ASSERT_TRUE(harness.waitUntil([&] { return cups->jobCount() == 1; }));
  cups->pause();
  file.keepFeeding();
  const bool faulted =
      harness.waitUntil([&] { return harness.row(12).starts_with("?"); }, std::chrono::seconds(60));
  file.stopFeeding();
  cups->resume();
  ASSERT_TRUE(faulted) << harness.screen().screenText();
  harness.type("\r");
  ASSERT_TRUE(harness.answerAt(8, kDirectoryQuestion, "n"));
  ASSERT_TRUE(harness.answerAt(11, kFileNamePrompt, ""));
  std::optional<int> status;
  for (int press = 0; press < 50 && !status; ++press) {
    harness.type("x");
    status = harness.waitForExit(milliseconds(200));
  }
  ASSERT_TRUE(PtyHarness::exitedWith(status, 0)) << harness.screen().screenText();
  EXPECT_TRUE(cups->waitUntilIdle(std::chrono::seconds(5))) << "the cut job was left behind";
  EXPECT_EQ(cups->capturedBytes(), "");
}

}  // namespace
}  // namespace leafturn::testing
