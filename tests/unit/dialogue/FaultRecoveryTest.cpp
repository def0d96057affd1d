#include <gtest/gtest.h>

#include <algorithm>

#include "DialogueRig.h"
#include "dialogue/ScreenTexts.h"

namespace leafturn::testing {
namespace {

using namespace texts;

TEST(FaultRecovery, PrinterWriteFaultWaitsThenPrintsFromTheNextUnreadLineAsPageOne) {
  DocumentRig rig;
  rig.device.failAtByte(5, PrinterCondition::WriteFault);  // the "2" of L2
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
  const std::string even =
      printedLines(4, 6) + kEmptyLine + number27(2) + kFormFeedLine + kFormFeedLine;
  EXPECT_EQ(rig.device.bytes, odd + even);
  EXPECT_EQ(rig.fs.openCount(), 0);
}

TEST(FaultRecovery, WriteFaultInTheEvenPassPrintsTheRestAsOddPagesThenEveryEvenPage) {
  DocumentRig rig;
  // Odd pages take bytes 0 to 25; then L4, CR, LF, "L", and the "5" fails.
  rig.device.failAtByte(31, PrinterCondition::WriteFault);
  rig.answer({"n", "DOC.TXT", "3", "n", "", "", "", "", "", "", "n"});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.stoppedByFault());
  const std::string odd = printedLines(1, 3) + kFormFeedLine + printedLines(7, 8) + kFormFeedLine;
  const std::string brokenEven = "L4\r\nL";
  const std::string restAsOdd = printedLines(6, 8) + kFormFeedLine + kFormFeedLine;
  const std::string even = printedLines(4, 6) + kFormFeedLine + kFormFeedLine;
  EXPECT_EQ(rig.device.bytes, odd + brokenEven + restAsOdd + even);
  EXPECT_EQ(rig.timesShown(kPressAnyKey), 2);
}

TEST(FaultRecovery, OtherPrinterFaultsWaitAtQuestionMarkAndStartOverWithTheFileClosed) {
  const struct {
    const char* name;
    PrinterCondition condition;
    bool noPrinter;
  } cases[] = {
      {.name = "not ready (24)", .condition = PrinterCondition::NotReady, .noPrinter = false},
      {.name = "out of paper (27)", .condition = PrinterCondition::OutOfPaper, .noPrinter = false},
      {.name = "no printer (68)", .condition = PrinterCondition::OtherFailure, .noPrinter = true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentRig rig;
    if (c.noPrinter) {
      rig.device.refuseOpens = 1000;
    } else {
      rig.device.failAtByte(0, c.condition);
    }
    rig.answer({"n", "DOC.TXT", "3", "n", "", "", ""});
    // The same file again opens normally: the handler has closed it.
    rig.answer({"n", "DOC.TXT", "", "", "n", "n", ""});
    EXPECT_EQ(rig.run(), 0);
    EXPECT_FALSE(rig.stoppedByFault());
    EXPECT_TRUE(showedInOrder(
        rig.transcript(), {std::string(kPrintingOdd), "?", "", answered(kDirectoryQuestion, "n")}));
    EXPECT_EQ(rig.timesShown("?"), 1);
    EXPECT_EQ(rig.timesShown(kEnterLinesPerPage), 2);
    EXPECT_FALSE(rig.showed(trimmed(kPrinterNotOnLine)));
    EXPECT_TRUE(rig.device.bytes.empty());
    EXPECT_EQ(rig.fs.openCount(), 0);
  }
}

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

TEST(FaultRecovery, ListingFaultShowsTheFileNameEnteredLast) {
  DocumentRig rig;
  rig.answer({"y", "C:\\NOWHERE\\", ""});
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

TEST(FaultRecovery, FileNameFaultsShowOnlyTheQuestionMark) {
  const char* names[] = {
      "C:\\NODIR\\X.TXT",  // 76, path not found
      "A*.TXT",            // 64, wildcard
      "TOOLONGNAME.TXT",   // 64, name longer than eight bytes
      "Q:X.TXT",           // 68, no such drive
      "LPT1:",             // 68, a device
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    DocumentRig rig;
    rig.answer({"n", name, "", "n", ""});
    EXPECT_EQ(rig.run(), 0);
    EXPECT_FALSE(rig.stoppedByFault());
    EXPECT_TRUE(showedInOrder(rig.transcript(), {answered(kFileNamePrompt, name), "?", "",
                                                 answered(kDirectoryQuestion, "n")}));
    EXPECT_FALSE(rig.showed(missingFileRow(name)));
  }
}

TEST(FaultRecovery, EveryFaultInARowIsHandled) {
  DocumentRig rig;
  rig.answer({"n", "NOFILE.TXT", "", "n", "NOFILE.TXT", "", "n", "A*.TXT", "", "n", ""});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.stoppedByFault());
  EXPECT_EQ(rig.timesShown(missingFileRow("NOFILE.TXT")), 2);
  EXPECT_EQ(rig.timesShown(answered(kDirectoryQuestion, "n")), 4);
}

// The input runs out at the lines-per-page question with the file open: the handler's own wait
// runs out too, and the program stops.
TEST(FaultRecovery, InputRunningOutStopsWithTheMessageAndWaitsOnlyAtTheConsole) {
  const struct {
    bool keyboardIsConsole;
    bool screenIsConsole;
    bool keyWait;
  } cases[] = {{.keyboardIsConsole = false, .screenIsConsole = true, .keyWait = false},
               {.keyboardIsConsole = true, .screenIsConsole = false, .keyWait = false},
               {.keyboardIsConsole = false, .screenIsConsole = false, .keyWait = false},
               {.keyboardIsConsole = true, .screenIsConsole = true, .keyWait = true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.keyboardIsConsole << c.screenIsConsole);
    DocumentRig rig;
    rig.keys.console = c.keyboardIsConsole;
    rig.screen.console = c.screenIsConsole;
    rig.answer({"n", "DOC.TXT"});
    EXPECT_EQ(rig.run(), 0);
    EXPECT_TRUE(rig.showed("Input past end of file in readText"));
    EXPECT_EQ(rig.showed("Hit any key to return to system"), c.keyWait);
    EXPECT_EQ(rig.process.pauses, c.keyWait ? 1 : 0);
    EXPECT_EQ(rig.fs.openCount(), 0);
    EXPECT_FALSE(rig.showed(kPrinterOnLine));
  }
}

TEST(FaultRecovery, BreakEndsTheProgramWithoutTheHandler) {
  for (bool console : {false, true}) {
    SCOPED_TRACE(console);
    DocumentRig rig;
    rig.keys.console = console;
    rig.answer({"n", "DOC.TXT"});
    rig.keys.type("12\x03");
    rig.keys.type("z");  // the key that ends the wait at the console
    EXPECT_EQ(rig.run(), 0);
    EXPECT_TRUE(rig.onScreen(std::string(kLinesPerPagePrompt) + "12*Break*"));
    EXPECT_FALSE(rig.showed("?"));
    EXPECT_EQ(rig.showed("Hit any key to return to system"), console);
    EXPECT_EQ(rig.keys.keysLeft(), console ? 0u : 1u);
    EXPECT_EQ(rig.fs.openCount(), 0);
  }
}

// The file is open at the lines-per-page question when the input runs out or the break key
// comes; closing it then fails. The fault stop shows that fault's message too, closes the
// printer and still ends the process with status 0.
TEST(FaultRecovery, AFailingCloseWhileStoppingStillEndsTheProcessWithStatusZero) {
  for (bool breakKey : {false, true}) {
    SCOPED_TRACE(breakKey ? "after the break key" : "after the input ran out");
    DocumentRig rig;
    rig.answer({"n", "DOC.TXT"});
    if (breakKey) rig.keys.type("\x03").type("z");
    rig.atKeyWait = [&rig] {
      if (rig.onScreen(kLinesPerPagePrompt)) rig.fs.closeError = HostError::DeviceError;
    };
    EXPECT_EQ(rig.run(), 0);
    EXPECT_TRUE(rig.showed("Device I/O error in close"));
    EXPECT_TRUE(rig.showed("Hit any key to return to system"));
    EXPECT_EQ(rig.fs.openCount(), 0);
  }
}

// The handler's own close of the file fails after a printer fault: a fault while the handler
// runs is not handled again, so the fault stop ends the program, printer closed, status 0.
TEST(FaultRecovery, AFailingCloseInTheHandlerEndsThroughTheFaultStop) {
  DocumentRig rig;
  rig.device.failAtByte(0, PrinterCondition::NotReady);
  rig.answer({"n", "DOC.TXT", "3", "n", "", "", ""});
  rig.keys.type("z");
  rig.atKeyWait = [&rig] {
    if (rig.onScreen(kPressReturn)) rig.fs.closeError = HostError::DeviceError;
  };
  EXPECT_EQ(rig.run(), 0);
  EXPECT_TRUE(showedInOrder(rig.transcript(), {"?", "", "Device I/O error in close", "",
                                               "Hit any key to return to system"}));
  EXPECT_EQ(rig.timesShown(answered(kDirectoryQuestion, "n")), 1);
  EXPECT_EQ(rig.device.closes, 1);
  EXPECT_EQ(rig.keys.keysLeft(), 0u);
}

// A fault in the handler's own steps: the fault stop shows a line end, the message and a line
// end; at the console it then discards the keys typed ahead and takes one key after its text.
TEST(FaultRecovery, AFaultInsideTheHandlerStopsWithTheMessageBetweenLineEnds) {
  const struct {
    const char* name;
    bool console;
    PrinterCondition condition;
    std::size_t failingByte;
    std::vector<std::string> lastRows;
  } cases[] = {
      {.name = "the printer-not-on-line wait runs out",
       .console = false,
       .condition = PrinterCondition::WriteFault,
       .failingByte = 5,
       .lastRows = {trimmed(kPrinterNotOnLine), "Input past end of file in readText"}},
      {.name = "the close after the \"? \" wait fails",
       .console = true,
       .condition = PrinterCondition::NotReady,
       .failingByte = 0,
       .lastRows = {"?", "", "Device I/O error in close", "", "Hit any key to return to system"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentRig rig;
    rig.keys.console = c.console;
    rig.device.failAtByte(c.failingByte, c.condition);
    rig.answer({"n", "DOC.TXT", "3", "n", "", ""});
    if (c.console) {
      // Enter ends the "? " wait; the two keys behind it are typed ahead of the stop's wait.
      rig.keys.type("\rxy");
      rig.keys.type("z");
      rig.atKeyWait = [&rig] {
        if (rig.onScreen(kPressReturn)) rig.fs.closeError = HostError::DeviceError;
      };
    }
    EXPECT_EQ(rig.run(), 0);
    const auto rows = rig.transcript();
    ASSERT_GE(rows.size(), c.lastRows.size());
    EXPECT_EQ(std::vector<std::string>(rows.end() - c.lastRows.size(), rows.end()), c.lastRows);
    EXPECT_EQ(rig.console.cursorColumn(), 1);
    EXPECT_EQ(rig.console.rowText(rig.console.cursorRow()), std::string(80, ' '));
    EXPECT_EQ(rig.process.pauses, c.console ? 1 : 0);
    EXPECT_EQ(rig.keys.keysLeft(), 0u);
    EXPECT_EQ(rig.device.closes, 1);
    EXPECT_EQ(rig.fs.openCount(), 0);
  }
}

}  // namespace
}  // namespace leafturn::testing
