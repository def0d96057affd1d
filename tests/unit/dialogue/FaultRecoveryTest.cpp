/*
 * Runs the whole program on a DocumentRig whose printer, files or input fail at a chosen point,
 * and checks how the dialogue goes on or ends. The answers are queued before the run and must
 * match the prompts one for one, the handler's own waits included; a missing answer makes the
 * input run out, which is itself a fault. A first fault goes to the handler, which resumes at the
 * printer prompt or starts the dialogue over. A fault inside the handler goes to the fault stop
 * instead, and the program still ends with status 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "DialogueRig.h"
#include "dialogue/ScreenTexts.h"
#include "support/CaseName.h"

namespace leafturn::testing {
namespace {

using namespace texts;

// The fault leaves the file where it stopped, with L2 already read, so the resumed odd pass counts
// pages from L3: L3 to L5 become page 1 and L6 to L8 are skipped as page 2.
TEST(FaultRecovery, PrinterWriteFaultWaitsThenPrintsFromTheNextUnreadLineAsPageOne) {
  DocumentRig rig;
  rig.device.failAtByte(5, PrinterCondition::WriteFault);  // the "2" of L2
  // The five Enters go to the confirmation, the ready prompt, the not-on-line wait, the ready
  // prompt again and the turn-over prompt. The last answer declines another document.
  rig.answer({"n", "DOC.TXT", "3", "y", "", "", "", "", "", "n"});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.stoppedByFault());

  EXPECT_TRUE(showedInOrder(
      rig.transcript(),
      {std::string(kPrintingOdd), "", trimmed(kPrinterNotOnLine), "", std::string(kPrinterOnLine),
       std::string(kPressReturn), "", std::string(kPrintingOdd)}));
  // The partly sent line keeps its column, so L3 follows it on the same printed line.
  const std::string odd =
      "L1\r\nL" + printedLines(3, 5) + kEmptyLine + number27(1) + kFormFeedLine + kFormFeedLine;
  // The even pass reads the file from its top again, so page 2 is L4 to L6 and L4 and L5 are
  // printed twice. The second form feed line ends the pass.
  const std::string even =
      printedLines(4, 6) + kEmptyLine + number27(2) + kFormFeedLine + kFormFeedLine;
  EXPECT_EQ(rig.device.bytes, odd + even);
  EXPECT_EQ(rig.fs.openCount(), 0);
}

// Here too the resume goes through the printer prompt and an odd pass, even though the even pass
// was the one that broke off.
TEST(FaultRecovery, WriteFaultInTheEvenPassPrintsTheRestAsOddPagesThenEveryEvenPage) {
  DocumentRig rig;
  // Odd pages take bytes 0 to 25; then L4, CR, LF, "L", and the "5" fails.
  rig.device.failAtByte(31, PrinterCondition::WriteFault);
  // Six Enters: the confirmation, the ready prompt, the turn-over prompt, the not-on-line wait,
  // the ready prompt and the second turn-over prompt.
  rig.answer({"n", "DOC.TXT", "3", "n", "", "", "", "", "", "", "n"});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.stoppedByFault());
  // These are the 26 bytes before the broken pass: five lines of 4 bytes and two form feed lines
  // of 3.
  const std::string odd = printedLines(1, 3) + kFormFeedLine + printedLines(7, 8) + kFormFeedLine;
  const std::string brokenEven = "L4\r\nL";
  // L5 was read when its second byte failed, so the rest starts at L6. Those three lines fill page
  // 1, and one more form feed line ends the pass.
  const std::string restAsOdd = printedLines(6, 8) + kFormFeedLine + kFormFeedLine;
  const std::string even = printedLines(4, 6) + kFormFeedLine + kFormFeedLine;
  EXPECT_EQ(rig.device.bytes, odd + brokenEven + restAsOdd + even);
  // Once after each odd pass that ran to its end.
  EXPECT_EQ(rig.timesShown(kPressAnyKey), 2);
}

// A printer fault other than the write fault. With noPrinter set the device refuses to open and
// condition is not used.
struct OtherPrinterFaultCase {
  const char* name;
  PrinterCondition condition;
  bool noPrinter;
};

void PrintTo(const OtherPrinterFaultCase& c, std::ostream* out) {
  *out << c.name;
}

class OtherPrinterFault : public ::testing::TestWithParam<OtherPrinterFaultCase> {};

// Unlike the write fault, these faults do not lead back to the printer prompt: the dialogue begins
// again at the directory question.
TEST_P(OtherPrinterFault, WaitsAtQuestionMarkAndStartsOverWithTheFileClosed) {
  const OtherPrinterFaultCase& c = GetParam();
  DocumentRig rig;
  if (c.noPrinter) {
    rig.device.refuseOpens = 1000;
  } else {
    rig.device.failAtByte(0, c.condition);
  }
  // The last three answers are the confirmation, the ready prompt and the handler's wait.
  rig.answer({"n", "DOC.TXT", "3", "n", "", "", ""});
  // The same file again opens normally: the handler has closed it.
  rig.answer({"n", "DOC.TXT", "", "", "n", "n", ""});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.stoppedByFault());
  EXPECT_TRUE(showedInOrder(
      rig.transcript(), {std::string(kPrintingOdd), "?", "", answered(kDirectoryQuestion, "n")}));
  // The second round answers n at the confirmation, so it never reaches the printer and no second
  // fault can add a question mark.
  EXPECT_EQ(rig.timesShown("?"), 1);
  // The lines-per-page question follows a successful open, so its second showing proves that the
  // file could be opened again.
  EXPECT_EQ(rig.timesShown(kEnterLinesPerPage), 2);
  EXPECT_FALSE(rig.showed(trimmed(kPrinterNotOnLine)));
  EXPECT_TRUE(rig.device.bytes.empty());
  EXPECT_EQ(rig.fs.openCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, OtherPrinterFault,
    ::testing::Values(OtherPrinterFaultCase{.name = "not ready (24)",
                                            .condition = PrinterCondition::NotReady,
                                            .noPrinter = false},
                      OtherPrinterFaultCase{.name = "out of paper (27)",
                                            .condition = PrinterCondition::OutOfPaper,
                                            .noPrinter = false},
                      OtherPrinterFaultCase{.name = "no printer (68)",
                                            .condition = PrinterCondition::OtherFailure,
                                            .noPrinter = true}),
    CaseNamed());

// The empty answer after the name ends the handler's wait; the later one, at the file name
// question, leaves the program.
TEST(FaultRecovery, MissingFileIsReportedAtOnceWithItsName) {
  DocumentRig rig;
  rig.answer({"n", "NOFILE.TXT", "", "n", ""});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.stoppedByFault());
  EXPECT_TRUE(showedInOrder(
      rig.transcript(), {answered(kFileNamePrompt, "NOFILE.TXT"), "", missingFileRow("NOFILE.TXT"),
                         "", answered(kDirectoryQuestion, "n")}));
  EXPECT_FALSE(rig.showed(kEnterLinesPerPage));
}

// The row for a failed listing names the last file name entered, not the directory that was asked
// for.
TEST(FaultRecovery, ListingFaultShowsTheFileNameEnteredLast) {
  DocumentRig rig;
  rig.answer({"y", "C:\\NOWHERE\\", ""});
  // The n at the confirmation starts the dialogue over without printing and leaves DOC.TXT as the
  // last name entered.
  rig.answer({"n", "DOC.TXT", "", "", "n"});
  rig.answer({"y", "C:\\NOWHERE\\", ""});
  rig.answer({"n", ""});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.stoppedByFault());
  const auto rows = rig.transcript();
  // In the first document no name has been entered yet.
  EXPECT_TRUE(showedInOrder(rows, {"C:\\", "", missingFileRow("")}));
  EXPECT_TRUE(showedInOrder(rows, {"C:\\", "", missingFileRow("DOC.TXT")}));
}

struct FileNameFaultCase {
  const char* name;
  const char* typed;
};

void PrintTo(const FileNameFaultCase& c, std::ostream* out) {
  *out << c.name;
}

class FileNameFault : public ::testing::TestWithParam<FileNameFaultCase> {};

// These names fail with codes other than 53, so the handler does not name the file.
TEST_P(FileNameFault, ShowsOnlyTheQuestionMark) {
  const FileNameFaultCase& c = GetParam();
  DocumentRig rig;
  rig.answer({"n", c.typed, "", "n", ""});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.stoppedByFault());
  // The question mark comes on the row right after the answer, while the missing-file row has an
  // empty row before it.
  EXPECT_TRUE(showedInOrder(rig.transcript(), {answered(kFileNamePrompt, c.typed), "?", "",
                                               answered(kDirectoryQuestion, "n")}));
  EXPECT_FALSE(rig.showed(missingFileRow(c.typed)));
}

// The number in each name is the fault code. A missing directory gives 76, whereas a missing file
// in an existing directory gives 53.
INSTANTIATE_TEST_SUITE_P(
    Names, FileNameFault,
    ::testing::Values(FileNameFaultCase{.name = "path not found (76)", .typed = "C:\\NODIR\\X.TXT"},
                      FileNameFaultCase{.name = "wildcard (64)", .typed = "A*.TXT"},
                      FileNameFaultCase{.name = "name longer than eight bytes (64)",
                                        .typed = "TOOLONGNAME.TXT"},
                      FileNameFaultCase{.name = "no such drive (68)", .typed = "Q:X.TXT"},
                      FileNameFaultCase{.name = "a device (68)", .typed = "LPT1:"}),
    CaseNamed());

// The trap must be released after each handled fault; if it still counted as handling, the second
// fault would end the program through the fault stop.
TEST(FaultRecovery, EveryFaultInARowIsHandled) {
  DocumentRig rig;
  rig.answer({"n", "NOFILE.TXT", "", "n", "NOFILE.TXT", "", "n", "A*.TXT", "", "n", ""});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.stoppedByFault());
  EXPECT_EQ(rig.timesShown(missingFileRow("NOFILE.TXT")), 2);
  // One question for each of the three faulty rounds and one for the round that leaves the
  // program.
  EXPECT_EQ(rig.timesShown(answered(kDirectoryQuestion, "n")), 4);
}

// The two flags are set on the fakes before the run; keyWait is the expected result, not a
// setting.
struct ConsoleCase {
  const char* name;
  bool keyboardIsConsole;
  bool screenIsConsole;
  bool keyWait;
};

void PrintTo(const ConsoleCase& c, std::ostream* out) {
  *out << c.name;
}

class InputRunningOut : public ::testing::TestWithParam<ConsoleCase> {};

// The input runs out at the lines-per-page question with the file open: the handler's own wait
// runs out too, and the program stops.
TEST_P(InputRunningOut, StopsWithTheMessageAndWaitsOnlyAtTheConsole) {
  const ConsoleCase& c = GetParam();
  DocumentRig rig;
  rig.keys.console = c.keyboardIsConsole;
  rig.screen.console = c.screenIsConsole;
  rig.answer({"n", "DOC.TXT"});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_TRUE(rig.showed("Input past end of file in readText"));
  // Compares presence with the expected flag, so the text must be missing when either side is
  // redirected.
  EXPECT_EQ(rig.showed("Hit any key to return to system"), c.keyWait);
  EXPECT_EQ(rig.process.pauses, c.keyWait ? 1 : 0);
  EXPECT_EQ(rig.fs.openCount(), 0);
  EXPECT_FALSE(rig.showed(kPrinterOnLine));
}

// All four combinations of the two flags: the wait comes only when both are the console.
INSTANTIATE_TEST_SUITE_P(Consoles, InputRunningOut,
                         ::testing::Values(ConsoleCase{.name = "keyboard redirected",
                                                       .keyboardIsConsole = false,
                                                       .screenIsConsole = true,
                                                       .keyWait = false},
                                           ConsoleCase{.name = "screen redirected",
                                                       .keyboardIsConsole = true,
                                                       .screenIsConsole = false,
                                                       .keyWait = false},
                                           ConsoleCase{.name = "both redirected",
                                                       .keyboardIsConsole = false,
                                                       .screenIsConsole = false,
                                                       .keyWait = false},
                                           ConsoleCase{.name = "both at the console",
                                                       .keyboardIsConsole = true,
                                                       .screenIsConsole = true,
                                                       .keyWait = true}),
                         CaseNamed());

struct AtTheConsoleCase {
  const char* name;
  bool console;
};

void PrintTo(const AtTheConsoleCase& c, std::ostream* out) {
  *out << c.name;
}

class BreakKey : public ::testing::TestWithParam<AtTheConsoleCase> {};

// The break goes straight to the program's end, so no handler row appears and the dialogue does
// not resume.
TEST_P(BreakKey, EndsTheProgramWithoutTheHandler) {
  const AtTheConsoleCase& c = GetParam();
  DocumentRig rig;
  rig.keys.console = c.console;
  rig.answer({"n", "DOC.TXT"});
  rig.keys.type("12\x03");
  rig.keys.type("z");  // the key that ends the wait at the console
  EXPECT_EQ(rig.run(), 0);
  EXPECT_TRUE(rig.onScreen(std::string(kLinesPerPagePrompt) + "12*Break*"));
  // This looks for a row that is just a question mark; the directory question, which contains one,
  // does not count.
  EXPECT_FALSE(rig.showed("?"));
  EXPECT_EQ(rig.showed("Hit any key to return to system"), c.console);
  // With the keyboard redirected there is no closing wait, so the z stays unread.
  EXPECT_EQ(rig.keys.keysLeft(), c.console ? 0u : 1u);
  EXPECT_EQ(rig.fs.openCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keyboards, BreakKey,
    ::testing::Values(AtTheConsoleCase{.name = "keyboard redirected", .console = false},
                      AtTheConsoleCase{.name = "keyboard at the console", .console = true}),
    CaseNamed());

struct StopCase {
  const char* name;
  bool breakKey;
};

void PrintTo(const StopCase& c, std::ostream* out) {
  *out << c.name;
}

class FailingCloseWhileStopping : public ::testing::TestWithParam<StopCase> {};

// The file is open at the lines-per-page question when the input runs out or the break key
// comes; closing it then fails. The fault stop shows that fault's message too, closes the
// printer and still ends the process with status 0.
TEST_P(FailingCloseWhileStopping, StillEndsTheProcessWithStatusZero) {
  const StopCase& c = GetParam();
  DocumentRig rig;
  rig.answer({"n", "DOC.TXT"});
  if (c.breakKey) rig.keys.type("\x03").type("z");
  // The close error is set once the prompt is on screen, when the file is already open, so it
  // strikes the close made while stopping.
  rig.atKeyWait = [&rig] {
    if (rig.onScreen(kLinesPerPagePrompt)) rig.fs.closeError = HostError::DeviceError;
  };
  EXPECT_EQ(rig.run(), 0);
  EXPECT_TRUE(rig.showed("Device I/O error in close"));
  EXPECT_TRUE(rig.showed("Hit any key to return to system"));
  EXPECT_EQ(rig.fs.openCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, FailingCloseWhileStopping,
    ::testing::Values(StopCase{.name = "after the input ran out", .breakKey = false},
                      StopCase{.name = "after the break key", .breakKey = true}),
    CaseNamed());

// The handler's own close of the file fails after a printer fault: a fault while the handler
// runs is not handled again, so the fault stop ends the program, printer closed, status 0.
TEST(FaultRecovery, AFailingCloseInTheHandlerEndsThroughTheFaultStop) {
  DocumentRig rig;
  rig.device.failAtByte(0, PrinterCondition::NotReady);
  rig.answer({"n", "DOC.TXT", "3", "n", "", "", ""});
  // Answers the wait of the fault stop, after the handler's own wait has taken the last Enter.
  rig.keys.type("z");
  rig.atKeyWait = [&rig] {
    if (rig.onScreen(kPressReturn)) rig.fs.closeError = HostError::DeviceError;
  };
  EXPECT_EQ(rig.run(), 0);
  EXPECT_TRUE(showedInOrder(rig.transcript(), {"?", "", "Device I/O error in close", "",
                                               "Hit any key to return to system"}));
  // Shown once, at the start: the dialogue did not start over after the failed close.
  EXPECT_EQ(rig.timesShown(answered(kDirectoryQuestion, "n")), 1);
  EXPECT_EQ(rig.device.closes, 1);
  EXPECT_EQ(rig.keys.keysLeft(), 0u);
}

struct FaultInHandlerCase {
  const char* name;
  bool console;
  PrinterCondition condition;
  std::size_t failingByte;
  // The end of the transcript. If the prompt row is still open, the stop's first line end merely
  // closes it and the message follows directly; if Enter has already ended the row, that line end
  // shows as an empty row.
  std::vector<std::string> lastRows;
};

void PrintTo(const FaultInHandlerCase& c, std::ostream* out) {
  *out << c.name;
}

class FaultInsideTheHandler : public ::testing::TestWithParam<FaultInHandlerCase> {};

// A fault in the handler's own steps: the fault stop shows a line end, the message and a line
// end; at the console it then discards the keys typed ahead and takes one key after its text.
TEST_P(FaultInsideTheHandler, StopsWithTheMessageBetweenLineEnds) {
  const FaultInHandlerCase& c = GetParam();
  DocumentRig rig;
  rig.keys.console = c.console;
  rig.device.failAtByte(c.failingByte, c.condition);
  // The last Enter starts the printing. Without a console nothing is left for the handler's wait,
  // so the input runs out there.
  rig.answer({"n", "DOC.TXT", "3", "n", "", ""});
  if (c.console) {
    // Enter ends the "? " wait; the two keys behind it are typed ahead of the stop's wait.
    rig.keys.type("\rxy");
    // A group of its own, so it arrives at the stop's wait; in the group before, it would be
    // discarded with x and y.
    rig.keys.type("z");
    rig.atKeyWait = [&rig] {
      if (rig.onScreen(kPressReturn)) rig.fs.closeError = HostError::DeviceError;
    };
  }
  EXPECT_EQ(rig.run(), 0);
  const auto rows = rig.transcript();
  // Must end the test on failure, because the subtraction below would otherwise reach before the
  // first row.
  ASSERT_GE(rows.size(), c.lastRows.size());
  EXPECT_EQ(std::vector<std::string>(rows.end() - c.lastRows.size(), rows.end()), c.lastRows);
  // The program leaves the cursor at the start of a blank row, below its last text.
  EXPECT_EQ(rig.console.cursorColumn(), 1);
  EXPECT_EQ(rig.shownRow(rig.console.cursorRow()), std::string(80, ' '));
  EXPECT_EQ(rig.process.pauses, c.console ? 1 : 0);
  EXPECT_EQ(rig.keys.keysLeft(), 0u);
  EXPECT_EQ(rig.device.closes, 1);
  EXPECT_EQ(rig.fs.openCount(), 0);
}

// The first case fails in the handler's wait, the second in the close that follows the wait.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultInsideTheHandler,
    ::testing::Values(FaultInHandlerCase{.name = "the printer-not-on-line wait runs out",
                                         .console = false,
                                         .condition = PrinterCondition::WriteFault,
                                         .failingByte = 5,
                                         .lastRows = {trimmed(kPrinterNotOnLine),
                                                      "Input past end of file in readText"}},
                      FaultInHandlerCase{.name = "the close after the \"? \" wait fails",
                                         .console = true,
                                         .condition = PrinterCondition::NotReady,
                                         .failingByte = 0,
                                         .lastRows = {"?", "", "Device I/O error in close", "",
                                                      "Hit any key to return to system"}}),
    CaseNamed());

}  // namespace
}  // namespace leafturn::testing
