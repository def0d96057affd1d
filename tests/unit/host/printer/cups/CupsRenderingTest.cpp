#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/printer/LinuxPrinterDevice.h"
#include "support/CaseName.h"
#include "support/CupsSandbox.h"
#include "support/DriverlessSandbox.h"
#include "support/FakePrinterDevice.h"
#include "support/FaultOf.h"
#include "support/PdfColours.h"
#include "textio/Fault.h"
#include "textio/PrinterChannel.h"

namespace leafturn {
namespace {

using testing::CupsSandbox;
using testing::faultOf;

constexpr const char* kNoPort = "/nonexistent/lp0";
constexpr const char* kOddTitle = "LEAFTURN C:\\NOTES.TXT odd pages";
constexpr const char* kEvenTitle = "LEAFTURN C:\\NOTES.TXT even pages";

// A pass as the program prints it: a box-drawing line, a UTF-8 line whose last character the
// automatic break cuts, the page-number block and the pass-end form-feed line.
void printPass(PrinterChannel& out, int page) {
  out.printItem("\xC9\xCD\xCD\xBB \x82t\x82", ItemSeparator::LineEnd);
  out.printItem(std::string(79, '-') + "\xD0\x96\xD0\xB4", ItemSeparator::LineEnd);
  out.printItem("", ItemSeparator::LineEnd);
  out.printItem(std::string(27, ' '), ItemSeparator::NextZone);
  out.printItem(static_cast<double>(page), ItemSeparator::LineEnd);
  out.printPageEnd();
}

std::string rawPass(int page) {
  testing::FakePrinterDevice device;
  PrinterChannel channel(device);
  printPass(channel, page);
  return device.bytes;
}

// The same pass as a rendering queue prints it: one sheet, its rows that hold text. The UTF-8
// line breaks after its 80th character.
std::vector<std::vector<std::string>> renderedPass(int page) {
  return {{"\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97 \xC3\xA9t\xC3\xA9",
           std::string(79, '-') + "\xD0\x96", "\xD0\xB4", std::to_string(page)}};
}

// The rows with text of each page of a PDF document, without the spaces around them.
std::vector<std::vector<std::string>> pagesOf(const std::string& pdf) {
  const std::string path = std::filesystem::temp_directory_path() /
                           ("leafturn-pdf-" + std::to_string(::getpid()) + ".pdf");
  std::ofstream(path, std::ios::binary) << pdf;
  std::vector<std::vector<std::string>> pages;
  for (const auto& page : testing::DriverlessSandbox::printedPages(path)) {
    std::vector<std::string> rows;
    for (std::string row : page.lines) {
      row.erase(0, row.find_first_not_of(' '));
      if (!row.empty()) rows.push_back(row);
    }
    pages.push_back(rows);
  }
  std::filesystem::remove(path);
  return pages;
}

// One scheduler with the raw queue and a queue with a driver; each test picks the default.
class CupsQueues : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!CupsSandbox::whyUnavailable().empty()) return;
    sandbox = std::make_unique<CupsSandbox>();
    sandbox->addTextQueue();
  }
  static void TearDownTestSuite() { sandbox.reset(); }

  void SetUp() override {
    if (auto why = CupsSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    sandbox->useInThisProcess();
    ASSERT_TRUE(sandbox->waitUntilIdle());
  }

  // Prints the odd and the even pass as two named jobs into `queue`; returns each job's
  // attributes.
  std::vector<std::map<std::string, std::string>> printTwoPasses(const char* queue) {
    sandbox->makeDefault(queue);
    jobsBefore = sandbox->capturedJobs(queue).size();
    std::vector<std::map<std::string, std::string>> attributes;
    channel.nameJobs(kOddTitle);
    printPass(channel, 1);
    channel.endJob();
    EXPECT_TRUE(sandbox->waitUntilIdle());
    attributes.push_back(sandbox->lastJobAttributes());
    channel.nameJobs(kEvenTitle);
    printPass(channel, 2);
    channel.close();
    EXPECT_TRUE(sandbox->waitUntilIdle());
    attributes.push_back(sandbox->lastJobAttributes());
    return attributes;
  }

  std::vector<std::string> newJobs(const char* queue) const {
    EXPECT_TRUE(sandbox->waitUntilIdle());
    std::vector<std::string> jobs = sandbox->capturedJobs(queue);
    return {jobs.begin() + static_cast<long>(jobsBefore), jobs.end()};
  }

  static inline std::unique_ptr<CupsSandbox> sandbox;
  host::LinuxPrinterDevice device{kNoPort, kNoPort, {}, LEAFTURN_CUPS_MODULE};
  PrinterChannel channel{device};
  std::size_t jobsBefore = 0;
};

TEST_F(CupsQueues, AQueueWithADriverGetsOneSidedPdfLaidOutOnePagePerSide) {
  if (auto why = testing::DriverlessSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  auto attributes = printTwoPasses(CupsSandbox::kTextQueue);
  const std::vector<std::string> jobs = newJobs(CupsSandbox::kTextQueue);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(pagesOf(jobs[0]), renderedPass(1));
  EXPECT_EQ(pagesOf(jobs[1]), renderedPass(2));
  // Black in DeviceGray, on pages whose groups are DeviceGray, so that a colour printer lays
  // it down with black toner alone; what poppler draws of it is grey.
  for (const std::string& job : jobs) {
    const testing::PdfColours colours = testing::pdfColours(job);
    EXPECT_EQ(colours.operators, std::vector<std::string>{"0 g"});
    EXPECT_EQ(colours.groupSpaces, std::vector<std::string>{"/DeviceGray"});
    const std::string path = std::filesystem::temp_directory_path() /
                             ("leafturn-grey-" + std::to_string(::getpid()) + ".pdf");
    std::ofstream(path, std::ios::binary) << job;
    EXPECT_TRUE(testing::picturesAreGrey(path));
    std::filesystem::remove(path);
  }
  for (const auto& job : attributes) {
    EXPECT_EQ(job.at("document-format-supplied"), "application/pdf");
    EXPECT_EQ(job.count("sides") ? job.at("sides") : "(none)", "one-sided");  // the queue's
                                                                              // is two-sided
    EXPECT_EQ(job.count("cpi") + job.count("lpi") + job.count("wrap"), 0u)
        << "the layout is the program's own";
  }
  EXPECT_EQ(attributes[0]["job-name"], kOddTitle);
  EXPECT_EQ(attributes[1]["job-name"], kEvenTitle);
}

TEST_F(CupsQueues, ARawQueueGetsTheBytesUnchangedWithoutOptionsUnderTheSameNames) {
  auto attributes = printTwoPasses(CupsSandbox::kQueue);
  EXPECT_EQ(newJobs(CupsSandbox::kQueue), (std::vector<std::string>{rawPass(1), rawPass(2)}));
  for (const auto& job : attributes) {
    EXPECT_EQ(job.at("document-format-supplied"), "application/vnd.cups-raw");
    EXPECT_EQ(job.count("sides") + job.count("cpi"), 0u) << "a raw job carries no layout";
  }
  EXPECT_EQ(attributes[0]["job-name"], kOddTitle);
  EXPECT_EQ(attributes[1]["job-name"], kEvenTitle);
}

// A class is raw only when every member is: one member with a driver makes it lay out pages.
TEST_F(CupsQueues, AClassWithADriverMemberGetsTheLaidOutDocument) {
  sandbox->addClass("mixed", {CupsSandbox::kQueue, CupsSandbox::kTextQueue});
  for (const auto& job : printTwoPasses("mixed")) {
    EXPECT_EQ(job.at("document-format-supplied"), "application/pdf");
  }
}

// Both passes go to the member chosen when the printer opens: the first that takes jobs now.
TEST_F(CupsQueues, AClassSendsEveryJobToItsFirstMemberThatTakesJobs) {
  sandbox->addRawQueue("first");
  sandbox->addRawQueue("second");
  sandbox->addClass("pair", {"first", "second"});
  sandbox->setQueueOption("first", "printer-is-accepting-jobs=false");
  printTwoPasses("pair");
  EXPECT_EQ(sandbox->capturedJobs("first").size(), 0u);
  EXPECT_EQ(sandbox->capturedJobs("second"), (std::vector<std::string>{rawPass(1), rawPass(2)}));
}

// A stopped queue would hold the job and print it after the turn-over: it is a printer that is
// not on line until the queue is started again.
TEST_F(CupsQueues, AStoppedQueueRaises25WithoutAJobUntilItIsStarted) {
  sandbox->makeDefault(CupsSandbox::kQueue);
  jobsBefore = sandbox->capturedJobs(CupsSandbox::kQueue).size();
  const int jobCount = sandbox->jobCount();
  sandbox->stopQueue();
  EXPECT_EQ(faultOf(channel, "held"), FaultCode::DeviceFault);
  EXPECT_EQ(faultOf(channel, "held"), FaultCode::DeviceFault);
  EXPECT_EQ(sandbox->jobCount(), jobCount);
  sandbox->startQueue();
  channel.printItem("printed", ItemSeparator::LineEnd);
  channel.close();
  EXPECT_EQ(newJobs(CupsSandbox::kQueue), std::vector<std::string>{"printed\r\n"});
}

TEST_F(CupsQueues, MediaNeededRaises27) {
  sandbox->makeDefault(CupsSandbox::kQueue);
  sandbox->setStateReasons("media-needed");
  EXPECT_EQ(faultOf(channel, "x"), FaultCode::OutOfPaper);
  sandbox->setStateReasons("media-needed-error");
  EXPECT_EQ(faultOf(channel, "x"), FaultCode::OutOfPaper);
  sandbox->setStateReasons("none");
  channel.close();
}

// Each kind of queue: the raw one and the one with a driver.
struct QueueCase {
  const char* name;
  const char* queue;
  const char* orientation;  // what its jobs ask for; "(none)" for nothing
  const char* colorMode;
};

void PrintTo(const QueueCase& c, std::ostream* out) {
  *out << c.name;
}

class EachQueue : public CupsQueues, public ::testing::WithParamInterface<QueueCase> {};

// A banner or n-up default of the queue would add or merge sheets of a pass.
TEST_P(EachQueue, EveryJobAsksForNoBannerAndOnePagePerSide) {
  for (const auto& job : printTwoPasses(GetParam().queue)) {
    EXPECT_EQ(job.count("job-sheets") ? job.at("job-sheets") : "(none)", "none");
    EXPECT_EQ(job.count("number-up") ? job.at("number-up") : "(none)", "1");
  }
}

// A queue's default for the page ranges, a hold or the orientation would break the pair; a
// monochrome mode is asked for where the printer offers one (a raw queue says nothing of it).
TEST_P(EachQueue, EveryJobAsksForAllItsPagesUprightPrintedNow) {
  for (auto job : printTwoPasses(GetParam().queue)) {
    EXPECT_EQ(job["page-ranges"], "1-2147483647");
    EXPECT_EQ(job["job-hold-until"], "no-hold");
    EXPECT_EQ(job.count("orientation-requested") ? job["orientation-requested"] : "(none)",
              GetParam().orientation);
    EXPECT_EQ(job.count("print-color-mode") ? job["print-color-mode"] : "(none)",
              GetParam().colorMode);
  }
}

// A job cut short leaves nothing held to be sent later and no job in the queue.
TEST_P(EachQueue, ACancelledJobLeavesNothing) {
  if (auto why = testing::DriverlessSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  const char* queue = GetParam().queue;
  sandbox->makeDefault(queue);
  jobsBefore = sandbox->capturedJobs(queue).size();
  printPass(channel, 1);
  channel.cancelJob();
  channel.printItem("after", ItemSeparator::LineEnd);
  channel.close();
  const std::vector<std::string> jobs = newJobs(queue);
  ASSERT_EQ(jobs.size(), 1u);
  if (std::string(queue) == CupsSandbox::kQueue) {
    EXPECT_EQ(jobs[0], "after\r\n");
  } else {
    EXPECT_EQ(pagesOf(jobs[0]), (std::vector<std::vector<std::string>>{{"after"}}));
  }
}

// A line of the text that holds only a form feed keeps its page on a queue that lays out pages,
// whose sheets end at the page ends alone, the first one even before the job has begun; a raw
// queue gets every form feed as it is.
TEST_P(EachQueue, OnlyThePageEndsEndTheSheetsLaidOut) {
  if (auto why = testing::DriverlessSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  const char* queue = GetParam().queue;
  sandbox->makeDefault(queue);
  jobsBefore = sandbox->capturedJobs(queue).size();
  channel.printPageEnd();
  channel.printItem("one", ItemSeparator::LineEnd);
  channel.printItem("\f", ItemSeparator::LineEnd);
  channel.printItem("two", ItemSeparator::LineEnd);
  channel.printPageEnd();
  channel.printItem("three", ItemSeparator::LineEnd);
  channel.printPageEnd();
  channel.close();
  const std::vector<std::string> jobs = newJobs(queue);
  ASSERT_EQ(jobs.size(), 1u);
  if (std::string(queue) == CupsSandbox::kQueue) {
    EXPECT_EQ(jobs[0], "\f\r\none\r\n\f\r\ntwo\r\n\f\r\nthree\r\n\f\r\n");
  } else {
    EXPECT_EQ(pagesOf(jobs[0]),
              (std::vector<std::vector<std::string>>{{}, {"one", "two"}, {"three"}}));
  }
}

INSTANTIATE_TEST_SUITE_P(Queues, EachQueue,
                         ::testing::Values(QueueCase{.name = "raw",
                                                     .queue = CupsSandbox::kQueue,
                                                     .orientation = "(none)",
                                                     .colorMode = "(none)"},
                                           QueueCase{.name = "with a driver",
                                                     .queue = CupsSandbox::kTextQueue,
                                                     .orientation = "portrait",
                                                     .colorMode = "monochrome"}),
                         testing::CaseNamed());

// The user's chosen queue comes before a port device that is there too; without a destination
// the port serves.
TEST_F(CupsQueues, TheDefaultDestinationComesBeforeThePorts) {
  sandbox->makeDefault(CupsSandbox::kQueue);
  jobsBefore = sandbox->capturedJobs(CupsSandbox::kQueue).size();
  host::LinuxPrinterDevice withPorts("/dev/null", "/dev/null", {}, LEAFTURN_CUPS_MODULE);
  PrinterChannel printer(withPorts);
  printer.printItem("to the queue", ItemSeparator::LineEnd);
  printer.close();
  EXPECT_EQ(newJobs(CupsSandbox::kQueue), std::vector<std::string>{"to the queue\r\n"});
}

// A CUPS module that cannot be loaded (libcups missing) is as no scheduler: the port serves.
TEST_F(CupsQueues, WithoutTheCupsModuleThePortServes) {
  sandbox->makeDefault(CupsSandbox::kQueue);
  jobsBefore = sandbox->capturedJobs(CupsSandbox::kQueue).size();
  host::LinuxPrinterDevice withoutCups("/dev/null", kNoPort, {}, "/nonexistent/leafturn-cups.so");
  PrinterChannel toThePort(withoutCups);
  EXPECT_EQ(faultOf(toThePort, "to the port"), std::nullopt);
  toThePort.close();
  EXPECT_TRUE(newJobs(CupsSandbox::kQueue).empty());
}

TEST(CupsDestination, WithoutADestinationThePortServes) {
  if (auto why = CupsSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  CupsSandbox empty;
  empty.removeQueue();
  empty.useInThisProcess();
  host::LinuxPrinterDevice device("/dev/null", kNoPort, {}, LEAFTURN_CUPS_MODULE);
  PrinterChannel channel(device);
  EXPECT_EQ(faultOf(channel, "to the port"), std::nullopt);
  channel.close();
  EXPECT_EQ(empty.jobCount(), 0);
}

}  // namespace
}  // namespace leafturn
