#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "DialogueRig.h"
#include "devices/Key.h"
#include "dialogue/ScreenTexts.h"
#include "support/CaseName.h"

namespace leafturn::testing {
namespace {

using namespace texts;

// DOC.TXT at three lines a page, confirmed and printed: the answers up to the turn-over wait.
const std::vector<std::string_view> kUpToTheTurnOver{"n", "DOC.TXT", "3", "n", "", ""};

void type(DocumentRig& rig, const std::vector<std::string_view>& answers) {
  for (std::string_view a : answers) rig.keys.type(std::string(a) + "\r");
}

// The jobs of DOC.TXT printed once without a fault.
std::vector<std::string> cleanRun() {
  DocumentRig rig;
  type(rig, kUpToTheTurnOver);
  rig.answer({"", "n"});
  EXPECT_EQ(rig.run(), 0);
  return rig.device.jobs;
}

// Once, at the first wait for a key while `text` is on the screen.
void onceAt(DocumentRig& rig, std::string_view text, std::function<void()> act) {
  rig.atKeyWait = [&rig, text, act = std::move(act), done = false]() mutable {
    if (done || !rig.onScreen(text)) return;
    done = true;
    act();
  };
}

// A spooler's printer that fails in the third byte of the pass that follows the wait showing
// `text`, and drops the pass's job with it: what the pass had sent before is never printed.
void dropWhilePrinting(DocumentRig& rig, std::string_view text) {
  rig.device.dropsJobOnFault = true;
  onceAt(rig, text, [&rig] {
    rig.device.failAtByte(rig.device.bytes.size() + 2, PrinterCondition::WriteFault);
  });
}

struct LostPassCase {
  const char* name;
  std::function<void(DocumentRig&)> arrange;
  std::vector<std::string_view> answersAfterTheTurnOver;
  std::vector<std::string> rowsFromTheLoss;  // the rows from the one that tells the loss on
  int oddPasses;
  int evenPasses;
  std::vector<int> looks;  // the count of each look at the jobs handed over
};

void PrintTo(const LostPassCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<std::string> notOnLineThenReady() {
  return {
      "", trimmed(kPrinterNotOnLine), "", std::string(kPrinterOnLine), std::string(kPressReturn),
      "", std::string(kPrintingOdd)};
}

std::vector<std::string> notOnLineThenTurnOver() {
  return {"", trimmed(kPrinterNotOnLine), "", std::string(kTurnStack),   std::string(kIntoPrinter),
          "", std::string(kPressAnyKey),  "", std::string(kPrintingEven)};
}

class LostPass : public ::testing::TestWithParam<LostPassCase> {};

// A pass the printer lost after it was handed over is told at the next wait as the printer that
// is not on line, and printed again whole from its first page as a new job: in the end the
// printer has printed the jobs of a run without a fault.
TEST_P(LostPass, IsToldAtTheNextWaitAndPrintedAgainFromItsFirstPage) {
  const LostPassCase& c = GetParam();
  DocumentRig rig;
  c.arrange(rig);
  type(rig, kUpToTheTurnOver);
  type(rig, c.answersAfterTheTurnOver);
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.stoppedByFault());
  EXPECT_TRUE(showedInOrder(rig.transcript(), c.rowsFromTheLoss));
  EXPECT_EQ(rig.timesShown(kPrintingOdd), c.oddPasses);
  EXPECT_EQ(rig.timesShown(kPrintingEven), c.evenPasses);
  EXPECT_EQ(rig.device.printedJobs(), cleanRun());
  EXPECT_EQ(rig.fs.openCount(), 0);
  EXPECT_EQ(rig.device.looks, c.looks) << "a pass printed again is looked at again";
}

// The offsets of the form-feed lines in `bytes` (DOC.TXT holds none of its own).
std::vector<std::size_t> formFeedLines(const std::string& bytes) {
  std::vector<std::size_t> at;
  for (std::size_t i = bytes.find(kFormFeedLine); i != std::string::npos;
       i = bytes.find(kFormFeedLine, i + 1)) {
    at.push_back(i);
  }
  return at;
}

// On a device that lays out its own pages a pass printed again marks its page ends as the first
// did: every form-feed line that reached the printer marked once, right before it, and none of a
// job the printer refused left behind.
TEST_P(LostPass, MarksEachPageEndOnceOnADeviceThatLaysOutItsPages) {
  const LostPassCase& c = GetParam();
  DocumentRig rig;
  rig.device.countsCharacterColumns = true;
  c.arrange(rig);
  type(rig, kUpToTheTurnOver);
  type(rig, c.answersAfterTheTurnOver);
  EXPECT_EQ(rig.run(), 0);
  EXPECT_EQ(rig.device.printedJobs(), cleanRun());
  EXPECT_EQ(rig.device.pageEndMarks, formFeedLines(rig.device.bytes));
  EXPECT_EQ(rig.device.looks, c.looks);
}

INSTANTIATE_TEST_SUITE_P(
    Losses, LostPass,
    ::testing::Values(
        LostPassCase{.name = "odd pass lost, told after the turn-over Enter",
                     .arrange = [](DocumentRig& rig) { rig.device.loseJob(0); },
                     .answersAfterTheTurnOver = {"", "", "", "", "n"},
                     .rowsFromTheLoss =
                         [] {
                           std::vector<std::string> rows{trimmed(kPressAnyKey)};
                           for (const std::string& row : notOnLineThenReady()) rows.push_back(row);
                           return rows;
                         }(),
                     .oddPasses = 2,
                     .evenPasses = 1,
                     .looks = {1, 1, 2}},
        LostPassCase{.name = "odd pass lost after the turn-over, told after the last answer",
                     .arrange =
                         [](DocumentRig& rig) {
                           onceAt(rig, kAnotherDocument, [&rig] { rig.device.loseJob(0); });
                         },
                     .answersAfterTheTurnOver = {"", "n", "", "", "", "n"},
                     .rowsFromTheLoss =
                         [] {
                           std::vector<std::string> rows{answered(kAnotherDocument, "n")};
                           for (const std::string& row : notOnLineThenReady()) rows.push_back(row);
                           return rows;
                         }(),
                     .oddPasses = 2,
                     .evenPasses = 2,
                     .looks = {1, 2, 1, 2}},
        LostPassCase{
            .name = "odd pass refused at its hand-over",
            .arrange =
                [](DocumentRig& rig) { rig.device.refuseNextJob = PrinterCondition::WriteFault; },
            .answersAfterTheTurnOver = {"", "", "", "n"},
            .rowsFromTheLoss =
                [] {
                  std::vector<std::string> rows{std::string(kIntoPrinter), ""};
                  for (const std::string& row : notOnLineThenReady()) rows.push_back(row);
                  return rows;
                }(),
            .oddPasses = 2,
            .evenPasses = 1,
            .looks = {1, 2}},
        LostPassCase{.name = "odd pass dropped by the spooler while it printed",
                     .arrange = [](DocumentRig& rig) { dropWhilePrinting(rig, kPressReturn); },
                     .answersAfterTheTurnOver = {"", "", "", "n"},
                     .rowsFromTheLoss =
                         [] {
                           std::vector<std::string> rows{std::string(kPrintingOdd)};
                           for (const std::string& row : notOnLineThenReady()) rows.push_back(row);
                           return rows;
                         }(),
                     .oddPasses = 2,
                     .evenPasses = 1,
                     .looks = {1, 2}},
        LostPassCase{.name = "even pass dropped by the spooler while it printed",
                     .arrange = [](DocumentRig& rig) { dropWhilePrinting(rig, kPressAnyKey); },
                     .answersAfterTheTurnOver = {"", "", "", "n"},
                     .rowsFromTheLoss =
                         [] {
                           std::vector<std::string> rows{std::string(kPrintingEven)};
                           for (const std::string& row : notOnLineThenTurnOver())
                             rows.push_back(row);
                           return rows;
                         }(),
                     .oddPasses = 1,
                     .evenPasses = 2,
                     .looks = {1, 1, 2}},
        LostPassCase{.name = "even pass lost, told after the last answer",
                     .arrange = [](DocumentRig& rig) { rig.device.loseJob(1); },
                     .answersAfterTheTurnOver = {"", "n", "", "", "n"},
                     .rowsFromTheLoss =
                         [] {
                           std::vector<std::string> rows{answered(kAnotherDocument, "n")};
                           for (const std::string& row : notOnLineThenTurnOver())
                             rows.push_back(row);
                           return rows;
                         }(),
                     .oddPasses = 1,
                     .evenPasses = 2,
                     .looks = {1, 2, 1, 2}},
        LostPassCase{.name = "even pass refused at its hand-over",
                     .arrange =
                         [](DocumentRig& rig) {
                           onceAt(rig, kPressAnyKey, [&rig] {
                             rig.device.refuseNextJob = PrinterCondition::WriteFault;
                           });
                         },
                     .answersAfterTheTurnOver = {"", "", "", "n"},
                     .rowsFromTheLoss =
                         [] {
                           std::vector<std::string> rows{std::string(kPrintingEven), ""};
                           for (const std::string& row : notOnLineThenTurnOver())
                             rows.push_back(row);
                           return rows;
                         }(),
                     .oddPasses = 1,
                     .evenPasses = 2,
                     .looks = {1, 1, 2}}),
    CaseNamed());

struct LateLookCase {
  const char* name;
  bool lost;  // the look finds the odd pass lost
  std::size_t printedJobs;
};

void PrintTo(const LateLookCase& c, std::ostream* out) {
  *out << c.name;
}

class BreakAtTheLateLook : public ::testing::TestWithParam<LateLookCase> {};

// The break key typed while the printer is asked about the odd pass after the turn-over Enter
// (a look that may wait on the scheduler) ends the program as a break: a loss found by the same
// look is neither told nor printed again, and nothing of the even pass is printed.
TEST_P(BreakAtTheLateLook, EndsAsABreakWithNoPassPrintedAgain) {
  const LateLookCase& c = GetParam();
  DocumentRig rig;
  if (c.lost) rig.device.loseJob(0);
  onceAt(rig, kPressAnyKey, [&rig] { rig.keys.breakAtLook = rig.keys.looks + 1; });
  type(rig, kUpToTheTurnOver);
  rig.answer({""});
  // Read into the keyboard by the look, as the terminal's keyboard keeps it.
  rig.keys.press(Key::breakKey());
  rig.answer({""});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_TRUE(rig.showed("*Break*"));
  EXPECT_TRUE(rig.showed("Hit any key to return to system"));
  for (const std::string& row : rig.transcript()) {
    EXPECT_EQ(row.find(trimmed(kPrinterNotOnLine)), std::string::npos) << row;
  }
  EXPECT_EQ(rig.timesShown(kPrintingOdd), 1);
  EXPECT_EQ(rig.device.printedJobs().size(), c.printedJobs);
  EXPECT_EQ(rig.device.looks, (std::vector<int>{1}));
  EXPECT_EQ(rig.fs.openCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, BreakAtTheLateLook,
    ::testing::Values(
        LateLookCase{.name = "the odd pass lost", .lost = true, .printedJobs = 0},
        LateLookCase{.name = "the odd pass with the printer", .lost = false, .printedJobs = 1}),
    CaseNamed());

// A job still waiting or printing is no fault: the run goes on, and the printer is asked after the
// turn-over Enter about the odd pass and after the last answer about both.
TEST(LostPass, JobsStillWithThePrinterAreLookedAtAfterTheTurnOverAndTheLastAnswer) {
  DocumentRig rig;
  type(rig, kUpToTheTurnOver);
  rig.answer({"", "n"});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_EQ(rig.device.looks, (std::vector<int>{1, 2}));
  EXPECT_EQ(rig.timesShown(trimmed(kPrinterNotOnLine)), 0);
}

// A job of an earlier document is not the next document's: its passes look only at their own.
TEST(LostPass, AJobOfTheDocumentBeforeIsLeftToThePrinter) {
  DocumentRig rig;
  type(rig, kUpToTheTurnOver);
  rig.answer({"", "y"});
  type(rig, kUpToTheTurnOver);
  rig.answer({"", "n"});
  // Lost while the second document's even pass is with the printer.
  rig.atKeyWait = [&rig] {
    if (rig.device.jobs.size() == 4) rig.device.loseJob(0);
  };
  EXPECT_EQ(rig.run(), 0);
  EXPECT_EQ(rig.timesShown(trimmed(kPrinterNotOnLine)), 0);
  EXPECT_EQ(rig.device.printedJobs().size(), 4u);
}

// A lost odd pass is read afresh by name: a file removed in the meantime is missing.
TEST(LostPass, AFileRemovedBeforeTheOddPassIsPrintedAgainIsMissing) {
  DocumentRig rig;
  rig.device.loseJob(0);
  onceAt(rig, kPrinterNotOnLine, [&rig] { rig.fs.files.erase("C:\\DOC.TXT"); });
  type(rig, kUpToTheTurnOver);
  rig.answer({"", "", "", "", "n", ""});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_TRUE(rig.showed(missingFileRow("DOC.TXT")));
  EXPECT_EQ(rig.device.printedJobs().size(), 0u);
}

}  // namespace
}  // namespace leafturn::testing
