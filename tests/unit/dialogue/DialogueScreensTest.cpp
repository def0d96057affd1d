/*
 * Plays the dialogue on the fakes of a DocumentRig and compares the whole text screen and the
 * cursor with what each case expects. A case queues its key groups before the run; a hook then
 * takes a picture of the screen at the first key wait that finds no keys left, or the test takes
 * it after the run for the cases about the program's end. The picture maps row numbers to text, so
 * an extra row fails a case as surely as a missing one. After a picture taken at a wait the run
 * still goes on to its end, because the input has run out.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "DialogueRig.h"
#include "support/CaseName.h"

namespace leafturn::testing {
namespace {

// Rows of the screen that are not blank, by row number, trailing blanks left out.
using Rows = std::map<int, std::string>;

// The banner as it stands on every screen, in code page 437: a double-ruled box from column 22
// and a single rule across the screen.
Rows withBanner(Rows rows) {
  // The box is 42 columns wide, from 22 to 63: a corner, 40 characters and a corner. Row 2 fills
  // the same 40 with two blanks, eight letters and 30 blanks. In row 3 the blank after the \xBA
  // also ends the hex escape, which would otherwise take the C of CONTINUOUS as one more hex
  // digit.
  const std::string margin(21, ' ');
  const std::string doubleRule(40, '\xCD');
  // Rows 1 to 5 belong to the banner: an entry that a case passed in for one of them would be
  // overwritten here.
  rows[1] = margin + "\xC9" + doubleRule + "\xBB";
  rows[2] = margin + "\xBA  LEAFTURN" + std::string(30, ' ') + "\xBA";
  rows[3] = margin + "\xBA CONTINUOUS TEXT TO PRINTER   VER. 2.5  \xBA";
  rows[4] = margin + "\xC8" + doubleRule + "\xBC";
  rows[5] = std::string(79, '\xC4');
  return rows;
}

// The cases fill this with designated initializers, which must keep the order of the fields. The
// two fields with defaults stand last, so a case can leave them out.
struct ScreenCase {
  const char* name;
  std::vector<std::string> typed;  // key groups, typed one per wait
  Rows rows;                       // the whole screen, banner included
  // Rows and columns count from 1. The cursor can stand beyond the text in rows: the directory
  // question ends at column 45 and the cursor waits at 47, because the blank between them is cut
  // off as trailing.
  int cursorRow;
  int cursorColumn;
  // The printer goes off line once at this byte of the printed stream.
  std::optional<std::size_t> printerOffLineAt = std::nullopt;
  // The screen is the one the program leaves, not the one at the wait after the typed keys.
  bool afterTheEnd = false;
};

// GoogleTest finds this overload through the namespace of its argument and uses it to print a
// parameter; without it a failure would show the bytes of the struct.
void PrintTo(const ScreenCase& c, std::ostream* out) {
  *out << c.name;
}

// The bytes of DOC.TXT's odd pages at three lines a page without page numbers.
constexpr std::size_t kOddPagesBytes = 26;

// The texts are spelled out here, leading blanks included, so a changed word or indent in the
// program makes a case fail.
const std::string kDirectoryRow = "     Do you want a directory listing (Y/n)?.:";
// One question on two rows. The answer follows the second row, which is 45 columns long like the
// other one-line questions, so the cursor waits at column 47 here too.
const std::string kFileRows[] = {"     Enter the TEXT file to print",
                                 "     Drive:\\Path\\Filename.ext. <ENTER> exits:"};
const std::string kLinesRows[] = {"     Enter the number of lines per",
                                  "     printed page. Default is 60............:"};
const std::string kReadyRows[] = {"                      Please Make sure the PRINTER is ON-LINE",
                                  "                             Press RETURN to Continue"};
const std::string kNotOnLineRow = "                   Your printer is not on-line ** PRESS <ENTER>";
const std::string kHitAnyKey = "Hit any key to return to system";

// The first cases go forward through the dialogue, and later ones cover a bad file name, the break
// key and exhausted input. A group carries its own Enter as \r; a group of \r alone accepts a
// default or ends a prompt.
std::vector<ScreenCase> screens() {
  // Three entries of 18 columns: a name padded to 8, the dot and extension in 4, then <DIR> and a
  // blank for a directory. The file A.TXT has no <DIR>, and the blanks after it are trimmed.
  const std::string listing = "        .   <DIR>         ..  <DIR> A       .TXT";
  const std::string fileRow = kFileRows[1] + " DOC.TXT";
  return {
      {.name = "the banner and the directory question",
       .typed = {},
       .rows = withBanner({{8, kDirectoryRow}}),
       .cursorRow = 8,
       .cursorColumn = 47},
      {.name = "the drive question",
       .typed = {"y\r"},
       .rows = withBanner({{7, "Which drive or directory"}, {8, "A:\\path - E:\\path......?"}}),
       .cursorRow = 8,
       .cursorColumn = 26},
      {.name = "the listing and the file name question",
       .typed = {"y\r", "C:\\DOCS\\\r"},
       .rows = withBanner({{7, "C:\\"},
                           {8, listing},
                           {9, " 0 Bytes free"},
                           {11, kFileRows[0]},
                           {12, kFileRows[1]}}),
       .cursorRow = 12,
       .cursorColumn = 47},
      {.name = "the file name question without a listing",
       .typed = {"n\r"},
       .rows = withBanner({{8, kDirectoryRow + " n"}, {10, kFileRows[0]}, {11, kFileRows[1]}}),
       .cursorRow = 11,
       .cursorColumn = 47},
      {.name = "the lines per page question",
       .typed = {"n\r", "DOC.TXT\r"},
       .rows = withBanner({{8, kDirectoryRow + " n"},
                           {10, kFileRows[0]},
                           {11, fileRow},
                           {13, kLinesRows[0]},
                           {14, kLinesRows[1]}}),
       .cursorRow = 14,
       .cursorColumn = 47},
      {.name = "the page number question",
       .typed = {"n\r", "DOC.TXT\r", "3\r"},
       .rows = withBanner({{8, kDirectoryRow + " n"},
                           {10, kFileRows[0]},
                           {11, fileRow},
                           {13, kLinesRows[0]},
                           {14, kLinesRows[1] + " 3"},
                           {15, "            LINES/PAGE =     3"},
                           {17, "     Do you want page numbers (Y/n).........:"}}),
       .cursorRow = 17,
       .cursorColumn = 47},
      {.name = "the confirmation",
       .typed = {"n\r", "DOC.TXT\r", "3\r", "y\r"},
       .rows = withBanner({{8, kDirectoryRow + " n"},
                           {10, kFileRows[0]},
                           {11, fileRow},
                           {13, kLinesRows[0]},
                           {14, kLinesRows[1] + " 3"},
                           {15, "            LINES/PAGE =     3"},
                           {17, "     Do you want page numbers (Y/n).........: y"},
                           {19, "     IS EVERYTHING OKAY (Y/n)...............:"}}),
       .cursorRow = 19,
       .cursorColumn = 47},
      {.name = "the printer ready prompt",
       .typed = {"n\r", "DOC.TXT\r", "3\r", "n\r", "\r"},
       .rows = withBanner({{8, kReadyRows[0]}, {9, kReadyRows[1]}}),
       .cursorRow = 9,
       .cursorColumn = 54},
      {.name = "the odd pages stopped by a printer off line",
       .typed = {"n\r", "DOC.TXT\r", "3\r", "n\r", "\r", "\r"},
       .rows = withBanner({{8, kReadyRows[0]},
                           {9, kReadyRows[1]},
                           {11, "                         Now printing all of the ODD pages"},
                           {13, kNotOnLineRow}}),
       .cursorRow = 13,
       .cursorColumn = 65,
       .printerOffLineAt = 0},
      {.name = "the turn over prompt",
       .typed = {"n\r", "DOC.TXT\r", "3\r", "n\r", "\r", "\r"},
       .rows = withBanner({{8, "                       Turn PRINTED side up and put it back"},
                           {9, "                                 into the printer"},
                           {11, "                           Press any <key> to continue"}}),
       .cursorRow = 11,
       .cursorColumn = 55},
      {.name = "the even pages stopped by a printer off line",
       .typed = {"n\r", "DOC.TXT\r", "3\r", "n\r", "\r", "\r", "\r"},
       .rows = withBanner({{8, "                       Turn PRINTED side up and put it back"},
                           {9, "                                 into the printer"},
                           {11, "                           Press any <key> to continue"},
                           {13, "                         Now printing all the EVEN pages"},
                           {15, kNotOnLineRow}}),
       .cursorRow = 15,
       .cursorColumn = 65,
       .printerOffLineAt = kOddPagesBytes},
      {.name = "the question for another document",
       .typed = {"n\r", "DOC.TXT\r", "3\r", "n\r", "\r", "\r", "\r"},
       .rows = withBanner({{8, "                  Do you want to process another document(Y/n)?"}}),
       .cursorRow = 8,
       .cursorColumn = 65},
      {.name = "the end after the last document",
       .typed = {"n\r", "DOC.TXT\r", "3\r", "n\r", "\r", "\r", "\r", "n\r"},
       .rows = withBanner({}),
       .cursorRow = 13,
       .cursorColumn = 1,
       .afterTheEnd = true},
      {.name = "a missing file",
       .typed = {"n\r", "NOFILE.TXT\r"},
       .rows = withBanner({{8, kDirectoryRow + " n"},
                           {10, kFileRows[0]},
                           {11, kFileRows[1] + " NOFILE.TXT"},
                           {13, "      NOFILE.TXT ....does NOT exist....try again. ?"}}),
       .cursorRow = 13,
       .cursorColumn = 53},
      {.name = "a bad file name",
       .typed = {"n\r", "A*.TXT\r"},
       .rows = withBanner({{8, kDirectoryRow + " n"},
                           {10, kFileRows[0]},
                           {11, kFileRows[1] + " A*.TXT"},
                           {12, "?"}}),
       .cursorRow = 12,
       .cursorColumn = 3},
      {.name = "the break ending",
       .typed = {"n\r", "DOC.TXT\r", "\x03", "z"},
       .rows = withBanner({{8, kDirectoryRow + " n"},
                           {10, kFileRows[0]},
                           {11, fileRow},
                           {13, kLinesRows[0]},
                           {14, kLinesRows[1] + " *Break*"},
                           {15, kHitAnyKey}}),
       .cursorRow = 16,
       .cursorColumn = 1,
       .afterTheEnd = true},
      // The input runs out at the lines-per-page question and again at the handler's "? ".
      {.name = "the fault stop",
       .typed = {"n\r", "DOC.TXT\r"},
       .rows = withBanner({{8, kDirectoryRow + " n"},
                           {10, kFileRows[0]},
                           {11, fileRow},
                           {13, kLinesRows[0]},
                           {14, kLinesRows[1] + " ?"},
                           {15, "Input past end of file in readText"},
                           {17, kHitAnyKey}}),
       .cursorRow = 18,
       .cursorColumn = 1,
       .afterTheEnd = true},
  };
}

// Reads the screen back in the form the cases use, so that a plain comparison of two maps covers
// every row.
Rows rowsOf(DocumentRig& rig) {
  Rows rows;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string text = rig.shownRow(row);
    // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole text is
    // erased and the row is left out below.
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty()) rows[row] = text;
  }
  return rows;
}

class DialogueScreen : public ::testing::TestWithParam<ScreenCase> {};

// Each screen of the dialogue whole, as it stands at the wait after the typed keys (or as the
// program leaves it): every text in its place, nothing else on it, the cursor where typing goes.
TEST_P(DialogueScreen, StandsWholeWithTheCursorWhereTypingGoes) {
  const ScreenCase& c = GetParam();
  DocumentRig rig;
  // The listing case names this directory; the file makes it exist and is the third entry of the
  // expected listing.
  rig.fs.addFile("C:\\DOCS\\A.TXT", "text\r\n");
  // The test is for a value being present, so byte 0 counts as a fault at the very first byte. At
  // 26 the odd pages, bytes 0 to 25, get through and the first byte of the even pass fails.
  if (c.printerOffLineAt) rig.device.failAtByte(*c.printerOffLineAt, PrinterCondition::WriteFault);
  for (const std::string& group : c.typed) rig.keys.type(group);
  // Stays empty until a picture is taken, which tells a wait that never came from a screen without
  // text.
  std::optional<Rows> shown;
  int cursorRow = 0;
  int cursorColumn = 0;
  auto look = [&] {
    shown = rowsOf(rig);
    cursorRow = rig.console.cursorRow();
    cursorColumn = rig.console.cursorColumn();
  };
  // The hook holds references to locals of this test, so it may run only while they live, which is
  // during the run below. The check on shown keeps the first picture: once the input has run out,
  // the fault handler waits as well and would replace it with a later screen.
  rig.atKeyWait = [&] {
    if (!c.afterTheEnd && !shown && rig.keys.keysLeft() == 0) look();
  };
  // The status is 0 for every case, including those that end through the break key or the fault
  // stop.
  EXPECT_EQ(rig.run(), 0);
  if (c.afterTheEnd) look();
  // An assertion that ends the test, since the next line reads the value and must not do so when
  // there is none.
  ASSERT_TRUE(shown) << "no wait after the typed keys";
  EXPECT_EQ(*shown, c.rows);
  EXPECT_EQ(cursorRow, c.cursorRow);
  EXPECT_EQ(cursorColumn, c.cursorColumn);
}

// GoogleTest needs a different test name for each case of the suite, so two cases must not share a
// name.
INSTANTIATE_TEST_SUITE_P(Dialogue, DialogueScreen, ::testing::ValuesIn(screens()), CaseNamed());

}  // namespace
}  // namespace leafturn::testing
