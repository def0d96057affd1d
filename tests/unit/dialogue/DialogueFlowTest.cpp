/*
 * Drives whole runs of the dialogue on fakes and checks what the user sees and what the printer
 * gets. Each test scripts its answers before run(), one for each question or wait in the order
 * they come, then reads the transcript, the screen or the device's bytes and jobs. A full document
 * takes eight answers: listing, file name, lines per page, page numbers, confirmation, printer
 * ready, stack turned, another document. An empty file name ends the run, so tests that stop early
 * close their script with one. A question added or moved shifts the scripts that answer past it.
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

// The number brings its own leading blank, so " 60" leaves four blanks before the digits: three
// from here and one of its own.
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
  // The transcript is compared whole, so a row that is missing, added or out of order fails here,
  // blank rows included.
  EXPECT_EQ(rig.transcript(), expected);

  // Pages 1 and 3 make the odd pass. Page 1 is full and has its number as number27 gives it; page
  // 3 ends with the file after two lines and has it as number28 does.
  const std::string odd = printedLines(1, 3) + kEmptyLine + number27(1) + kFormFeedLine +
                          printedLines(7, 8) + kEmptyLine + number28(3) + kFormFeedLine;
  // Page 2 is the only even page. The form feed after its own has no text before it and ends the
  // pass.
  const std::string even =
      printedLines(4, 6) + kEmptyLine + number27(2) + kFormFeedLine + kFormFeedLine;
  EXPECT_EQ(rig.device.bytes, odd + even);
  // The odd pages are handed over before the turn-over prompt, the even ones before the last
  // question.
  EXPECT_EQ(rig.device.jobs, (std::vector<std::string>{odd, even}));
  // One close for the whole run, and no file left open after the two passes.
  EXPECT_EQ(rig.device.closes, 1);
  EXPECT_EQ(rig.fs.openCount(), 0);

  // The text window is cleared and the empty line printed at row 12; the banner stays.
  EXPECT_EQ(rig.console.cursorRow(), 13);
  EXPECT_EQ(rig.console.cursorColumn(), 1);
  for (int row = 1; row <= 5; ++row) {
    // Only the start of the row is compared, because a screen row is padded to its 80 columns.
    EXPECT_EQ(rig.shownRow(row).substr(0, kBanner[row - 1].size()), kBanner[row - 1]);
  }
  for (int row = 6; row <= 25; ++row) EXPECT_EQ(rig.shownRow(row), std::string(80, ' '));
}

TEST(DialogueFlow, EmptyFileNameEndsAtOnceWithNothingPrinted) {
  DocumentRig rig;
  rig.answer({"n", ""});
  EXPECT_EQ(rig.run(), 0);
  // Without a document the printer is not even opened, so there is no close to see either.
  EXPECT_EQ(rig.device.opens, 0);
  EXPECT_EQ(rig.device.closes, 0);
  EXPECT_EQ(rig.console.cursorRow(), 7);
  for (int row = 7; row <= 25; ++row) EXPECT_EQ(rig.shownRow(row), std::string(80, ' '));
  EXPECT_EQ(rig.shownRow(3).substr(0, kBanner[2].size()), kBanner[2]);
  // Both answers were taken, so the run did end at the file name and not at the question before
  // it.
  EXPECT_EQ(rig.keys.keysLeft(), 0u);
}

struct ListingAnswerCase {
  const char* name;
  const char* answer;
  bool asksDirectory;
};

void PrintTo(const ListingAnswerCase& c, std::ostream* out) {
  *out << c.name;
}

class ListingAnswer : public ::testing::TestWithParam<ListingAnswerCase> {};

TEST_P(ListingAnswer, OnlyYesToTheFirstQuestionAsksForADirectory) {
  const ListingAnswerCase& c = GetParam();
  DocumentRig rig;
  rig.answer({c.answer});
  // The path is left empty, so nothing is listed; then the empty file name ends the run.
  if (c.asksDirectory) rig.answer({""});
  // This answers the file-name question, which both branches reach; the branch with the directory
  // has used up one empty answer by then.
  rig.answer({""});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.stoppedByFault());
  EXPECT_EQ(rig.showed(kWhichDrive), c.asksDirectory);
  EXPECT_EQ(rig.showed(trimmed(kDrivePrompt)), c.asksDirectory);
  EXPECT_EQ(rig.timesShown(kEnterTextFile), 1);
}

// Blanks around a single y do not matter, but the whole answer must be that one letter: "yes" and
// "YY" count as no.
INSTANTIATE_TEST_SUITE_P(
    Answers, ListingAnswer,
    ::testing::Values(ListingAnswerCase{.name = "capital Y", .answer = "Y", .asksDirectory = true},
                      ListingAnswerCase{.name = "small y", .answer = "y", .asksDirectory = true},
                      ListingAnswerCase{
                          .name = "y between blanks", .answer = " y ", .asksDirectory = true},
                      ListingAnswerCase{.name = "yes", .answer = "yes", .asksDirectory = false},
                      ListingAnswerCase{.name = "small n", .answer = "n", .asksDirectory = false},
                      ListingAnswerCase{.name = "capital N", .answer = "N", .asksDirectory = false},
                      ListingAnswerCase{.name = "empty", .answer = "", .asksDirectory = false},
                      ListingAnswerCase{.name = "YY", .answer = "YY", .asksDirectory = false}),
    CaseNamed());

// The typed path is followed directly by "*.*": with the backslash the directory's entries are
// listed, without it the parent's entries that begin with the name.
struct ListedPathCase {
  const char* name;
  const char* path;
  const char* entryRow;
};

void PrintTo(const ListedPathCase& c, std::ostream* out) {
  *out << c.name;
}

class ListedPath : public ::testing::TestWithParam<ListedPathCase> {};

TEST_P(ListedPath, ListingOfThePathWithStarDotStarComesBeforeTheFileQuestion) {
  const ListedPathCase& c = GetParam();
  DialogueRig rig;
  // This one file serves both cases: it is the entry listed inside DOCS, and its path gives the
  // root the DOCS entry that the other case lists.
  rig.fs.addFile("C:\\DOCS\\A.TXT", "text\r\n");
  rig.answer({"y", c.path, ""});
  EXPECT_EQ(rig.run(), 0);
  const auto rows = rig.transcript();
  // The row "C:\" heads the listing, and the checks work outward from it: the answered path prompt
  // just before, the first entry just after.
  const auto header = std::find(rows.begin(), rows.end(), "C:\\");
  ASSERT_NE(header, rows.end()) << ::testing::PrintToString(rows);
  EXPECT_EQ(header[-1], answered(kDrivePrompt, c.path));
  EXPECT_NE(header[1].find(c.entryRow), std::string::npos) << header[1];
  // The search starts at the header, so a file-name question found here is sure to come after the
  // listing. The two rows before it are the free-space line and a blank one.
  const auto question = std::find(header, rows.end(), std::string(kEnterTextFile));
  ASSERT_NE(question, rows.end());
  EXPECT_EQ(question[-1], "");
  EXPECT_NE(question[-2].find("Bytes free"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Paths, ListedPath,
                         ::testing::Values(ListedPathCase{.name = "a directory with its backslash",
                                                          .path = "C:\\DOCS\\",
                                                          .entryRow = "A       .TXT"},
                                           ListedPathCase{
                                               .name = "a directory without its backslash",
                                               .path = "C:\\DOCS",
                                               .entryRow = "DOCS        <DIR>"}),
                         CaseNamed());

// The drive question stands alone at the top of a cleared window, and the window is cleared
// again before the listing, or before the file-name question when nothing is listed.
struct DriveAnswerCase {
  const char* name;
  const char* path;
  // Rows from 7 down as they stand at the file-name question. Only as many as are given here are
  // compared, so a listing can be checked by its header alone.
  std::vector<std::string> atFileName;
};

void PrintTo(const DriveAnswerCase& c, std::ostream* out) {
  *out << c.name;
}

class DriveAnswer : public ::testing::TestWithParam<DriveAnswerCase> {};

TEST_P(DriveAnswer, DirectoryBranchClearsTheWindowBeforeTheDriveQuestionAndAfterIt) {
  const DriveAnswerCase& c = GetParam();
  DialogueRig rig;
  rig.fs.addFile("C:\\DOCS\\A.TXT", "text\r\n");
  std::vector<std::vector<std::string>> screens;
  // Takes a picture of rows 7 to 10 at each wait, since a later clearing would wipe them before
  // run() returns. The transcript could not show this, as it keeps rows that are no longer on the
  // screen.
  rig.atKeyWait = [&rig, &screens] {
    std::vector<std::string> rows;
    for (int row = 7; row <= 10; ++row) rows.push_back(trimmed(rig.shownRow(row)));
    screens.push_back(rows);
  };
  rig.answer({"y", c.path, ""});
  EXPECT_EQ(rig.run(), 0);
  // One picture for each answer: the listing question, the drive question and the file-name
  // question. The assertion also guards the indexing below.
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[1],
            (std::vector<std::string>{std::string(kWhichDrive), trimmed(kDrivePrompt), "", ""}));
  for (std::size_t i = 0; i < c.atFileName.size(); ++i) {
    EXPECT_EQ(screens[2][i], c.atFileName[i]) << "row " << i + 7;
  }
  for (int row = 1; row <= 5; ++row) {
    EXPECT_EQ(rig.shownRow(row).substr(0, kBanner[row - 1].size()), kBanner[row - 1]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DriveAnswer,
    ::testing::Values(DriveAnswerCase{.name = "no path, nothing listed",
                                      .path = "",
                                      .atFileName = {"", std::string(kEnterTextFile),
                                                     trimmed(kFileNamePrompt), ""}},
                      DriveAnswerCase{.name = "a listed directory",
                                      .path = "C:\\DOCS\\",
                                      .atFileName = {"C:\\"}}),  // the listing's header
    CaseNamed());

struct LinesPerPageCase {
  const char* name;
  const char* typed;
  const char* echoed;
};

void PrintTo(const LinesPerPageCase& c, std::ostream* out) {
  *out << c.name;
}

class LinesPerPage : public ::testing::TestWithParam<LinesPerPageCase> {};

TEST_P(LinesPerPage, LinesPerPageIsClampedAndEchoed) {
  const LinesPerPageCase& c = GetParam();
  DocumentRig rig;
  // The n after the page-numbers answer refuses the confirmation, so nothing is printed; the next
  // n and the empty name then end the run.
  rig.answer({"n", "DOC.TXT", c.typed, "", "n", "n", ""});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_TRUE(rig.showed(echoLine(c.echoed))) << ::testing::PrintToString(rig.transcript());
}

// Zero, a negative and an empty answer all fall back to 60, so -3 is not raised to 1. Above 60 the
// value is cut to 60, and in between it stays as typed, a fraction included.
INSTANTIATE_TEST_SUITE_P(
    Answers, LinesPerPage,
    ::testing::Values(LinesPerPageCase{.name = "empty", .typed = "", .echoed = " 60"},
                      LinesPerPageCase{.name = "zero", .typed = "0", .echoed = " 60"},
                      LinesPerPageCase{.name = "negative", .typed = "-3", .echoed = " 60"},
                      LinesPerPageCase{.name = "below sixty", .typed = "59", .echoed = " 59"},
                      LinesPerPageCase{.name = "sixty", .typed = "60", .echoed = " 60"},
                      LinesPerPageCase{.name = "above sixty", .typed = "61", .echoed = " 60"},
                      LinesPerPageCase{.name = "a thousand", .typed = "1000", .echoed = " 60"},
                      LinesPerPageCase{.name = "one", .typed = "1", .echoed = " 1"},
                      LinesPerPageCase{.name = "a fraction", .typed = "2.5", .echoed = " 2.5"}),
    CaseNamed());

struct PageLengthCase {
  const char* name;
  const char* typed;
  // The bytes of the whole odd pass, form feeds included.
  std::string odd;
};

void PrintTo(const PageLengthCase& c, std::ostream* out) {
  *out << c.name;
}

class PageLength : public ::testing::TestWithParam<PageLengthCase> {};

TEST_P(PageLength, PageLengthReachesThePasses) {
  const PageLengthCase& c = GetParam();
  DocumentRig rig;
  rig.answer({"n", "DOC.TXT", c.typed, "", "", "", "", "n"});
  EXPECT_EQ(rig.run(), 0);
  // One job for each pass, the odd one first; the assertion keeps the index below in range.
  ASSERT_EQ(rig.device.jobs.size(), 2u);
  EXPECT_EQ(rig.device.jobs[0], c.odd);
}

// One line a page makes eight pages, of which 1, 3, 5 and 7 are odd: four form feeds close them
// and a fifth ends the pass. With 2.5 all eight lines stay on page 1, just as with sixty, although
// 2.5 is less than eight.
INSTANTIATE_TEST_SUITE_P(
    Answers, PageLength,
    ::testing::Values(
        PageLengthCase{
            .name = "the default sixty", .typed = "", .odd = printedLines(1, 8) + kFormFeedLine},
        PageLengthCase{.name = "one line a page",
                       .typed = "1",
                       .odd = printedLines(1, 1) + kFormFeedLine + printedLines(3, 3) +
                              kFormFeedLine + printedLines(5, 5) + kFormFeedLine +
                              printedLines(7, 7) + kFormFeedLine + kFormFeedLine},
        PageLengthCase{
            .name = "a fraction", .typed = "2.5", .odd = printedLines(1, 8) + kFormFeedLine}),
    CaseNamed());

struct PageNumbersCase {
  const char* name;
  const char* answer;
  bool numbers;
};

void PrintTo(const PageNumbersCase& c, std::ostream* out) {
  *out << c.name;
}

class PageNumbers : public ::testing::TestWithParam<PageNumbersCase> {};

TEST_P(PageNumbers, PageNumbersOnlyForYes) {
  const PageNumbersCase& c = GetParam();
  DialogueRig rig;
  rig.fs.addFile("C:\\TWO.TXT", textLines(2));
  rig.answer({"n", "TWO.TXT", "", c.answer, "", "", "", "n"});
  EXPECT_EQ(rig.run(), 0);
  const std::string numberBlock = c.numbers ? kEmptyLine + number28(1) : std::string();
  // Both lines fit on page 1, so the odd pass is the text, the number block if asked for, and a
  // form feed. The last form feed is the whole of the even pass.
  EXPECT_EQ(rig.device.bytes, printedLines(1, 2) + numberBlock + kFormFeedLine + kFormFeedLine);
}

// As at the listing question, only the single letter in either case means yes.
INSTANTIATE_TEST_SUITE_P(
    Answers, PageNumbers,
    ::testing::Values(PageNumbersCase{.name = "empty", .answer = "", .numbers = false},
                      PageNumbersCase{.name = "small y", .answer = "y", .numbers = true},
                      PageNumbersCase{.name = "capital Y", .answer = "Y", .numbers = true},
                      PageNumbersCase{.name = "small yes", .answer = "yes", .numbers = false},
                      PageNumbersCase{.name = "capital YES", .answer = "YES", .numbers = false},
                      PageNumbersCase{.name = "small n", .answer = "n", .numbers = false}),
    CaseNamed());

struct ConfirmationCase {
  const char* name;
  const char* answer;
  bool prints;
};

void PrintTo(const ConfirmationCase& c, std::ostream* out) {
  *out << c.name;
}

class Confirmation : public ::testing::TestWithParam<ConfirmationCase> {};

TEST_P(Confirmation, OnlyNoAtTheConfirmationStartsOver) {
  const ConfirmationCase& c = GetParam();
  DocumentRig rig;
  rig.answer({"n", "DOC.TXT", "", "", c.answer});
  // The script must follow the branch: a printed document still has the two waits and the last
  // question to answer, while a refused one goes back to the listing question and needs an empty
  // file name to end.
  if (c.prints) {
    rig.answer({"", "", "n"});
  } else {
    rig.answer({"n", ""});
  }
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.stoppedByFault());
  EXPECT_EQ(rig.device.bytes.empty(), !c.prints);
  // A second answered listing question shows that the dialogue went back to its start.
  EXPECT_EQ(rig.timesShown(answered(kDirectoryQuestion, "n")), c.prints ? 1 : 2);
  EXPECT_EQ(rig.fs.openCount(), 0);
}

// Here the single letter n is what counts and the rest prints, so an empty answer goes ahead, and
// so do "no" and "NO".
INSTANTIATE_TEST_SUITE_P(
    Answers, Confirmation,
    ::testing::Values(ConfirmationCase{.name = "capital N", .answer = "N", .prints = false},
                      ConfirmationCase{.name = "small n", .answer = "n", .prints = false},
                      ConfirmationCase{.name = "small no", .answer = "no", .prints = true},
                      ConfirmationCase{.name = "capital NO", .answer = "NO", .prints = true},
                      ConfirmationCase{.name = "empty", .answer = "", .prints = true},
                      ConfirmationCase{.name = "x", .answer = "x", .prints = true}),
    CaseNamed());

// The file opened for a document that is not confirmed is closed again, so the same name opens
// at the next document's file-name question.
TEST(DialogueFlow, NoAtTheConfirmationClosesTheFileForTheNextDocument) {
  DocumentRig rig;
  rig.answer({"n", "DOC.TXT", "", "", "N"});
  // The answers queue up behind those above, so both calls make one script: the document refused
  // first, then the same one printed.
  rig.answer({"n", "DOC.TXT", "", "", "", "", "", "n"});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.showed("?"));
  EXPECT_EQ(rig.timesShown(answered(kFileNamePrompt, "DOC.TXT")), 2);
  // Only the second round printed: eight lines on one odd page, then the lone form feed of the
  // even pass.
  EXPECT_EQ(rig.device.bytes, printedLines(1, 8) + kFormFeedLine + kFormFeedLine);
}

struct AnotherDocumentCase {
  const char* name;
  const char* answer;
  bool another;
};

void PrintTo(const AnotherDocumentCase& c, std::ostream* out) {
  *out << c.name;
}

class AnotherDocument : public ::testing::TestWithParam<AnotherDocumentCase> {};

TEST_P(AnotherDocument, OnlyYesAsksForAnotherDocument) {
  const AnotherDocumentCase& c = GetParam();
  DocumentRig rig;
  rig.answer({"n", "DOC.TXT", "", "", "", "", "", c.answer});
  // The second round needs answers of its own; its empty file name ends the run before anything
  // more is printed.
  if (c.another) rig.answer({"n", ""});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.stoppedByFault());
  EXPECT_EQ(rig.timesShown(kEnterTextFile), c.another ? 2 : 1);
  // The last document's end leaves the cursor below row 12; an empty file name at row 7.
  EXPECT_EQ(rig.console.cursorRow(), c.another ? 7 : 13);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnotherDocument,
    ::testing::Values(AnotherDocumentCase{.name = "capital Y", .answer = "Y", .another = true},
                      AnotherDocumentCase{.name = "small y", .answer = "y", .another = true},
                      AnotherDocumentCase{.name = "empty", .answer = "", .another = false},
                      AnotherDocumentCase{.name = "small n", .answer = "n", .another = false},
                      AnotherDocumentCase{.name = "yes", .answer = "yes", .another = false}),
    CaseNamed());

// The settings of one document carry into the next only as far as they are asked again.
TEST(DialogueFlow, SecondDocumentUsesItsOwnAnswers) {
  DocumentRig rig;
  rig.fs.addFile("C:\\TWO.TXT", textLines(2));
  rig.answer({"n", "DOC.TXT", "3", "y", "", "", "", "y"});
  rig.answer({"n", "TWO.TXT", "", "", "", "", "", "n"});
  EXPECT_EQ(rig.run(), 0);
  // Two jobs for each document, so those of TWO.TXT are at 2 and 3.
  ASSERT_EQ(rig.device.jobs.size(), 4u);
  // Page numbers were asked for in the first document only; had that answer carried over, a number
  // block would stand before this form feed.
  EXPECT_EQ(rig.device.jobs[2], printedLines(1, 2) + kFormFeedLine);
  EXPECT_EQ(rig.device.jobs[3], kFormFeedLine);
  // The device stays open from one document to the next.
  EXPECT_EQ(rig.device.opens, 1);
}

TEST(DialogueFlow, WaitsRefuseAnUnquotedCommaAndAskAgain) {
  DocumentRig rig;
  // The fifth answer passes the confirmation. The printer wait then refuses a,b and takes another
  // answer, where the quotes make the comma part of a single value; x answers the turn-over wait.
  rig.answer({"n", "DOC.TXT", "", "", "", "a,b", "\"a,b\"", "x", "n"});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.stoppedByFault());
  EXPECT_EQ(rig.timesShown(answered(kPressReturn, "a,b")), 1);
  EXPECT_EQ(rig.timesShown(answered(kPressReturn, "\"a,b\"")), 1);
  EXPECT_EQ(rig.timesShown(answered(kPressAnyKey, "x")), 1);
  EXPECT_EQ(rig.timesShown("Redo from start"), 1);
  // Both passes still ran, so the refused answer cost nothing but the repeated wait.
  EXPECT_EQ(rig.device.jobs.size(), 2u);
}

// Changes the file at the turn-over prompt.
void atTurnOver(DialogueRig& rig, std::function<void()> change) {
  // The hook outlives this call, so it keeps its own copy of the change. The rig is held by
  // reference and has to live until the run is over.
  rig.atKeyWait = [&rig, change] {
    // Looking at the cursor's own row tells the turn-over wait from the others, at which this hook
    // runs too.
    if (rig.shownRow(rig.console.cursorRow()).starts_with(kPressAnyKey)) change();
  };
}

TEST(DialogueFlow, FileEditedBetweenThePassesIsPrintedInItsNewForm) {
  DocumentRig rig;
  atTurnOver(rig, [&rig] { rig.fs.files["C:\\DOC.TXT"].bytes = "NEW1\r\nNEW2\r\n"; });
  rig.answer({"n", "DOC.TXT", "1", "n", "", "", "", "n"});
  EXPECT_EQ(rig.run(), 0);
  ASSERT_EQ(rig.device.jobs.size(), 2u);
  // With one line a page NEW2 is page 2 of the new text. L2 here would mean that the even pass
  // worked from what the odd pass had read.
  EXPECT_EQ(rig.device.jobs[1], printed("NEW2") + kFormFeedLine + kFormFeedLine);
}

TEST(DialogueFlow, FileDeletedBetweenThePassesFaultsWithFileNotFound) {
  DocumentRig rig;
  atTurnOver(rig, [&rig] { rig.fs.files.erase("C:\\DOC.TXT"); });
  // The eighth answer, an empty one, is for the wait at the end of the missing-file row. The
  // dialogue then starts over, and n with an empty file name ends it.
  rig.answer({"n", "DOC.TXT", "3", "n", "", "", "", "", "n", ""});
  EXPECT_EQ(rig.run(), 0);
  EXPECT_FALSE(rig.stoppedByFault());
  EXPECT_TRUE(rig.showed("      DOC.TXT ....does NOT exist....try again. ?"));
  // Pages 1 and 3 were out before the file went; the even pass sends nothing, not even its closing
  // form feed.
  EXPECT_EQ(rig.device.bytes,
            printedLines(1, 3) + kFormFeedLine + printedLines(7, 8) + kFormFeedLine);
  EXPECT_EQ(rig.timesShown(answered(kDirectoryQuestion, "n")), 2);
}

}  // namespace
}  // namespace leafturn::testing
