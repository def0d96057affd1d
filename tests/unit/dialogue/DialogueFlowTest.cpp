#include <gtest/gtest.h>

#include <algorithm>

#include "DialogueRig.h"
#include "dialogue/ScreenTexts.h"

namespace leafturn::testing {
namespace {

using namespace texts;

std::string echoLine(std::string_view number) {
  return std::string(kLinesPerPageEcho) + "   " + std::string(number);
}

TEST(DialogueFlow, OneWholeDocument) {
  DocumentRig rig;
  rig.answer({"n", "DOC.TXT", "3", "y", "", "", "", "n"});
  EXPECT_EQ(rig.run(), 0);

  std::vector<std::string> expected(kBanner.begin(), kBanner.end());
  const std::vector<std::string> dialogueRows = {
      "",
      answered(kDirectoryQuestion, "n"),
      "",
      std::string(kEnterTextFile),
      answered(kFileNamePrompt, "DOC.TXT"),
      "",
      std::string(kEnterLinesPerPage),
      answered(kLinesPerPagePrompt, "3"),
      echoLine(" 3"),
      "",
      answered(kPageNumbersQuestion, "y"),
      "",
      trimmed(kConfirmQuestion),
      "",
      std::string(kPrinterOnLine),
      std::string(kPressReturn),
      "",
      std::string(kPrintingOdd),
      "",
      std::string(kTurnStack),
      std::string(kIntoPrinter),
      "",
      std::string(kPressAnyKey),
      "",
      std::string(kPrintingEven),
      "",
      answered(kAnotherDocument, "n"),
      "",
  };
  expected.insert(expected.end(), dialogueRows.begin(), dialogueRows.end());
  EXPECT_EQ(rig.transcript(), expected);

  const std::string odd = printedLines(1, 3) + kEmptyLine + number27(1) + kFormFeedLine +
                          printedLines(7, 8) + kEmptyLine + number28(3) + kFormFeedLine;
  const std::string even =
      printedLines(4, 6) + kEmptyLine + number27(2) + kFormFeedLine + kFormFeedLine;
  EXPECT_EQ(rig.device.bytes, odd + even);
  // The odd pages are handed over before the turn-over prompt, the even ones before the last
  // question.
  EXPECT_EQ(rig.device.jobs, (std::vector<std::string>{odd, even}));
  EXPECT_EQ(rig.device.closes, 1);
  EXPECT_EQ(rig.fs.openCount(), 0);

  // The text window is cleared and the empty line printed at row 12; the banner stays.
  EXPECT_EQ(rig.console.cursorRow(), 13);
  EXPECT_EQ(rig.console.cursorColumn(), 1);
  for (int row = 1; row <= 5; ++row) {
    EXPECT_EQ(rig.console.rowText(row).substr(0, kBanner[row - 1].size()), kBanner[row - 1]);
  }
  for (int row = 6; row <= 25; ++row) EXPECT_EQ(rig.console.rowText(row), std::string(80, ' '));
}

TEST(DialogueFlow, EmptyFileNameEndsAtOnceWithNothingPrinted) {
  DocumentRig rig;
  rig.answer({"n", ""});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_EQ(rig.device.opens, 0);
  EXPECT_EQ(rig.device.closes, 0);
  EXPECT_EQ(rig.console.cursorRow(), 7);
  for (int row = 7; row <= 25; ++row) EXPECT_EQ(rig.console.rowText(row), std::string(80, ' '));
  EXPECT_EQ(rig.console.rowText(3).substr(0, kBanner[2].size()), kBanner[2]);
  EXPECT_EQ(rig.keys.keysLeft(), 0u);
}

TEST(DialogueFlow, OnlyYesToTheFirstQuestionAsksForADirectory) {
  const struct {
    const char* answer;
    bool asksDirectory;
  } cases[] = {{.answer = "Y", .asksDirectory = true},   {.answer = "y", .asksDirectory = true},
               {.answer = " y ", .asksDirectory = true}, {.answer = "yes", .asksDirectory = false},
               {.answer = "n", .asksDirectory = false},  {.answer = "N", .asksDirectory = false},
               {.answer = "", .asksDirectory = false},   {.answer = "YY", .asksDirectory = false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    DocumentRig rig;
    rig.answer({c.answer});
    // The path is left empty, so nothing is listed; then the empty file name ends the run.
    if (c.asksDirectory) rig.answer({""});
    rig.answer({""});
    EXPECT_EQ(rig.run(), 0);
    EXPECT_FALSE(rig.stoppedByFault());
    EXPECT_EQ(rig.showed(kWhichDrive), c.asksDirectory);
    EXPECT_EQ(rig.showed(trimmed(kDrivePrompt)), c.asksDirectory);
    EXPECT_EQ(rig.timesShown(kEnterTextFile), 1);
  }
}

// The typed path is followed directly by "*.*": with the backslash the directory's entries are
// listed, without it the parent's entries that begin with the name.
TEST(DialogueFlow, ListingOfThePathWithStarDotStarComesBeforeTheFileQuestion) {
  const struct {
    const char* path;
    const char* entryRow;
  } cases[] = {{.path = "C:\\DOCS\\", .entryRow = "A       .TXT"},
               {.path = "C:\\DOCS", .entryRow = "DOCS        <DIR>"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    DialogueRig rig;
    rig.fs.addFile("C:\\DOCS\\A.TXT", "text\r\n");
    rig.answer({"y", c.path, ""});
    EXPECT_EQ(rig.run(), 0);
    const auto rows = rig.transcript();
    const auto header = std::find(rows.begin(), rows.end(), "C:\\");
    ASSERT_NE(header, rows.end()) << ::testing::PrintToString(rows);
    EXPECT_EQ(header[-1], answered(kDrivePrompt, c.path));
    EXPECT_NE(header[1].find(c.entryRow), std::string::npos) << header[1];
    const auto question = std::find(header, rows.end(), std::string(kEnterTextFile));
    ASSERT_NE(question, rows.end());
    EXPECT_EQ(question[-1], "");
    EXPECT_NE(question[-2].find("Bytes free"), std::string::npos);
  }
}

// The drive question stands alone at the top of a cleared window, and the window is cleared
// again before the listing, or before the file-name question when nothing is listed.
TEST(DialogueFlow, DirectoryBranchClearsTheWindowBeforeTheDriveQuestionAndAfterIt) {
  const struct {
    const char* path;
    std::vector<std::string> atFileName;
  } cases[] = {
      {.path = "", .atFileName = {"", std::string(kEnterTextFile), trimmed(kFileNamePrompt), ""}},
      {.path = "C:\\DOCS\\", .atFileName = {"C:\\"}},  // the listing's header
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    DialogueRig rig;
    rig.fs.addFile("C:\\DOCS\\A.TXT", "text\r\n");
    std::vector<std::vector<std::string>> screens;
    rig.atKeyWait = [&rig, &screens] {
      std::vector<std::string> rows;
      for (int row = 7; row <= 10; ++row) rows.push_back(trimmed(rig.console.rowText(row)));
      screens.push_back(rows);
    };
    rig.answer({"y", c.path, ""});
    EXPECT_EQ(rig.run(), 0);
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[1],
              (std::vector<std::string>{std::string(kWhichDrive), trimmed(kDrivePrompt), "", ""}));
    for (std::size_t i = 0; i < c.atFileName.size(); ++i) {
      EXPECT_EQ(screens[2][i], c.atFileName[i]) << "row " << i + 7;
    }
    for (int row = 1; row <= 5; ++row) {
      EXPECT_EQ(rig.console.rowText(row).substr(0, kBanner[row - 1].size()), kBanner[row - 1]);
    }
  }
}

TEST(DialogueFlow, LinesPerPageIsClampedAndEchoed) {
  const struct {
    const char* typed;
    const char* echoed;
  } cases[] = {{.typed = "", .echoed = " 60"},     {.typed = "0", .echoed = " 60"},
               {.typed = "-3", .echoed = " 60"},   {.typed = "59", .echoed = " 59"},
               {.typed = "60", .echoed = " 60"},   {.typed = "61", .echoed = " 60"},
               {.typed = "1000", .echoed = " 60"}, {.typed = "1", .echoed = " 1"},
               {.typed = "2.5", .echoed = " 2.5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    DocumentRig rig;
    rig.answer({"n", "DOC.TXT", c.typed, "", "n", "n", ""});
    EXPECT_EQ(rig.run(), 0);
    EXPECT_TRUE(rig.showed(echoLine(c.echoed))) << ::testing::PrintToString(rig.transcript());
  }
}

TEST(DialogueFlow, PageLengthReachesThePasses) {
  const struct {
    const char* typed;
    std::string odd;
  } cases[] = {
      {.typed = "", .odd = printedLines(1, 8) + kFormFeedLine},
      {.typed = "1",
       .odd = printedLines(1, 1) + kFormFeedLine + printedLines(3, 3) + kFormFeedLine +
              printedLines(5, 5) + kFormFeedLine + printedLines(7, 7) + kFormFeedLine +
              kFormFeedLine},
      {.typed = "2.5", .odd = printedLines(1, 8) + kFormFeedLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    DocumentRig rig;
    rig.answer({"n", "DOC.TXT", c.typed, "", "", "", "", "n"});
    EXPECT_EQ(rig.run(), 0);
    ASSERT_EQ(rig.device.jobs.size(), 2u);
    EXPECT_EQ(rig.device.jobs[0], c.odd);
  }
}

TEST(DialogueFlow, PageNumbersOnlyForYes) {
  const struct {
    const char* answer;
    bool numbers;
  } cases[] = {{.answer = "", .numbers = false},    {.answer = "y", .numbers = true},
               {.answer = "Y", .numbers = true},    {.answer = "yes", .numbers = false},
               {.answer = "YES", .numbers = false}, {.answer = "n", .numbers = false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    DialogueRig rig;
    rig.fs.addFile("C:\\TWO.TXT", textLines(2));
    rig.answer({"n", "TWO.TXT", "", c.answer, "", "", "", "n"});
    EXPECT_EQ(rig.run(), 0);
    const std::string numberBlock = c.numbers ? kEmptyLine + number28(1) : std::string();
    EXPECT_EQ(rig.device.bytes, printedLines(1, 2) + numberBlock + kFormFeedLine + kFormFeedLine);
  }
}

TEST(DialogueFlow, OnlyNoAtTheConfirmationStartsOver) {
  const struct {
    const char* answer;
    bool prints;
  } cases[] = {{.answer = "N", .prints = false}, {.answer = "n", .prints = false},
               {.answer = "no", .prints = true}, {.answer = "NO", .prints = true},
               {.answer = "", .prints = true},   {.answer = "x", .prints = true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    DocumentRig rig;
    rig.answer({"n", "DOC.TXT", "", "", c.answer});
    if (c.prints) {
      rig.answer({"", "", "n"});
    } else {
      rig.answer({"n", ""});
    }
    EXPECT_EQ(rig.run(), 0);
    EXPECT_FALSE(rig.stoppedByFault());
    EXPECT_EQ(rig.device.bytes.empty(), !c.prints);
    EXPECT_EQ(rig.timesShown(answered(kDirectoryQuestion, "n")), c.prints ? 1 : 2);
    EXPECT_EQ(rig.fs.openCount(), 0);
  }
}

// The file opened for a document that is not confirmed is closed again, so the same name opens
// at the next document's file-name question.
TEST(DialogueFlow, NoAtTheConfirmationClosesTheFileForTheNextDocument) {
  DocumentRig rig;
  rig.answer({"n", "DOC.TXT", "", "", "N"});
  rig.answer({"n", "DOC.TXT", "", "", "", "", "", "n"});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.showed("?"));
  EXPECT_EQ(rig.timesShown(answered(kFileNamePrompt, "DOC.TXT")), 2);
  EXPECT_EQ(rig.device.bytes, printedLines(1, 8) + kFormFeedLine + kFormFeedLine);
}

TEST(DialogueFlow, OnlyYesAsksForAnotherDocument) {
  const struct {
    const char* answer;
    bool another;
  } cases[] = {{.answer = "Y", .another = true},
               {.answer = "y", .another = true},
               {.answer = "", .another = false},
               {.answer = "n", .another = false},
               {.answer = "yes", .another = false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    DocumentRig rig;
    rig.answer({"n", "DOC.TXT", "", "", "", "", "", c.answer});
    if (c.another) rig.answer({"n", ""});
    EXPECT_EQ(rig.run(), 0);
    EXPECT_FALSE(rig.stoppedByFault());
    EXPECT_EQ(rig.timesShown(kEnterTextFile), c.another ? 2 : 1);
    // The last document's end leaves the cursor below row 12; an empty file name at row 7.
    EXPECT_EQ(rig.console.cursorRow(), c.another ? 7 : 13);
  }
}

// The settings of one document carry into the next only as far as they are asked again.
TEST(DialogueFlow, SecondDocumentUsesItsOwnAnswers) {
  DocumentRig rig;
  rig.fs.addFile("C:\\TWO.TXT", textLines(2));
  rig.answer({"n", "DOC.TXT", "3", "y", "", "", "", "y"});
  rig.answer({"n", "TWO.TXT", "", "", "", "", "", "n"});
  EXPECT_EQ(rig.run(), 0);
  ASSERT_EQ(rig.device.jobs.size(), 4u);
  EXPECT_EQ(rig.device.jobs[2], printedLines(1, 2) + kFormFeedLine);
  EXPECT_EQ(rig.device.jobs[3], kFormFeedLine);
  EXPECT_EQ(rig.device.opens, 1);
}

TEST(DialogueFlow, WaitsRefuseAnUnquotedCommaAndAskAgain) {
  DocumentRig rig;
  rig.answer({"n", "DOC.TXT", "", "", "", "a,b", "\"a,b\"", "x", "n"});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.stoppedByFault());
  EXPECT_EQ(rig.timesShown(answered(kPressReturn, "a,b")), 1);
  EXPECT_EQ(rig.timesShown(answered(kPressReturn, "\"a,b\"")), 1);
  EXPECT_EQ(rig.timesShown(answered(kPressAnyKey, "x")), 1);
  EXPECT_EQ(rig.timesShown("Redo from start"), 1);
  EXPECT_EQ(rig.device.jobs.size(), 2u);
}

// Changes the file at the turn-over prompt.
void atTurnOver(DialogueRig& rig, std::function<void()> change) {
  rig.atKeyWait = [&rig, change] {
    if (rig.console.rowText(rig.console.cursorRow()).starts_with(kPressAnyKey)) change();
  };
}

TEST(DialogueFlow, FileEditedBetweenThePassesIsPrintedInItsNewForm) {
  DocumentRig rig;
  atTurnOver(rig, [&rig] { rig.fs.files["C:\\DOC.TXT"].bytes = "NEW1\r\nNEW2\r\n"; });
  rig.answer({"n", "DOC.TXT", "1", "n", "", "", "", "n"});
  EXPECT_EQ(rig.run(), 0);
  ASSERT_EQ(rig.device.jobs.size(), 2u);
  EXPECT_EQ(rig.device.jobs[1], printed("NEW2") + kFormFeedLine + kFormFeedLine);
}

TEST(DialogueFlow, FileDeletedBetweenThePassesFaultsWithFileNotFound) {
  DocumentRig rig;
  atTurnOver(rig, [&rig] { rig.fs.files.erase("C:\\DOC.TXT"); });
  rig.answer({"n", "DOC.TXT", "3", "n", "", "", "", "", "n", ""});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.stoppedByFault());
  EXPECT_TRUE(rig.showed("      DOC.TXT ....does NOT exist....try again. ?"));
  EXPECT_EQ(rig.device.bytes,
            printedLines(1, 3) + kFormFeedLine + printedLines(7, 8) + kFormFeedLine);
  EXPECT_EQ(rig.timesShown(answered(kDirectoryQuestion, "n")), 2);
}

}  // namespace
}  // namespace leafturn::testing
