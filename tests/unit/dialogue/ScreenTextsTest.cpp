/*
 * Holds the dialogue's fixed screen texts to their exact bytes, so a changed blank, dot or letter
 * fails here. A table pairs the texts with literals typed out again, and one loop compares them in
 * three ways: whole bytes, size and leading blanks. The banner has a test of its own, which builds
 * its rows from counted runs of bytes. The two tests share no state and can run in either order.
 */
#include "dialogue/ScreenTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace leafturn {
namespace {

// The entries below use designated initializers, which C++ requires in declaration order, so
// moving a field here means reordering every entry.
struct TextCase {
  const char* name;
  std::string_view text;
  std::string_view expected;
  // This count and the length repeat what the expected literal implies, as a check on the literal
  // itself: a blank dropped from both the constant and the literal would pass the comparison of
  // bytes but fail these two.
  std::size_t leadingBlanks;
  // Bytes after escapes, trailing blanks included. The drive prompt is 7 + 3 + 7 + 6 + 2 = 25,
  // each doubled backslash being one byte.
  std::size_t length;
};

std::size_t leadingBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // A text of blanks alone has no other character to find, so its whole size is the answer: the
  // missing-file indent gives 6, not npos.
  return first == std::string_view::npos ? text.size() : first;
}

TEST(ScreenTexts, EachTextHasItsBytesLengthAndLeadingBlanks) {
  using namespace texts;
  const TextCase cases[] = {
      {.name = "1",
       .text = kDirectoryQuestion,
       .expected = "     Do you want a directory listing (Y/n)?.: ",
       .leadingBlanks = 5,
       .length = 46},
      {.name = "2",
       .text = kWhichDrive,
       .expected = "Which drive or directory",
       .leadingBlanks = 0,
       .length = 24},
      {.name = "3",
       .text = kDrivePrompt,
       .expected = "A:\\path - E:\\path......? ",
       .leadingBlanks = 0,
       .length = 25},
      {.name = "4",
       .text = kEnterTextFile,
       .expected = "     Enter the TEXT file to print",
       .leadingBlanks = 5,
       .length = 33},
      {.name = "5",
       .text = kFileNamePrompt,
       .expected = "     Drive:\\Path\\Filename.ext. <ENTER> exits: ",
       .leadingBlanks = 5,
       .length = 46},
      {.name = "6",
       .text = kEnterLinesPerPage,
       .expected = "     Enter the number of lines per",
       .leadingBlanks = 5,
       .length = 34},
      {.name = "7",
       .text = kLinesPerPagePrompt,
       .expected = "     printed page. Default is 60............: ",
       .leadingBlanks = 5,
       .length = 46},
      {.name = "8",
       .text = kLinesPerPageEcho,
       .expected = "            LINES/PAGE = ",
       .leadingBlanks = 12,
       .length = 25},
      {.name = "9",
       .text = kPageNumbersQuestion,
       .expected = "     Do you want page numbers (Y/n).........: ",
       .leadingBlanks = 5,
       .length = 46},
      {.name = "10",
       .text = kConfirmQuestion,
       .expected = "     IS EVERYTHING OKAY (Y/n)...............: ",
       .leadingBlanks = 5,
       .length = 46},
      {.name = "11",
       .text = kPrinterOnLine,
       .expected = "                      Please Make sure the PRINTER is ON-LINE",
       .leadingBlanks = 22,
       .length = 61},
      {.name = "12",
       .text = kPressReturn,
       .expected = "                             Press RETURN to Continue",
       .leadingBlanks = 29,
       .length = 53},
      {.name = "13",
       .text = kPrintingOdd,
       .expected = "                         Now printing all of the ODD pages",
       .leadingBlanks = 25,
       .length = 58},
      {.name = "14",
       .text = kTurnStack,
       .expected = "                       Turn PRINTED side up and put it back",
       .leadingBlanks = 23,
       .length = 59},
      {.name = "15",
       .text = kIntoPrinter,
       .expected = "                                 into the printer",
       .leadingBlanks = 33,
       .length = 49},
      {.name = "16",
       .text = kPressAnyKey,
       .expected = "                           Press any <key> to continue",
       .leadingBlanks = 27,
       .length = 54},
      {.name = "17",
       .text = kPrintingEven,
       .expected = "                         Now printing all the EVEN pages",
       .leadingBlanks = 25,
       .length = 56},
      {.name = "18",
       .text = kAnotherDocument,
       .expected = "                  Do you want to process another document(Y/n)? ",
       .leadingBlanks = 18,
       .length = 64},
      {.name = "printer not on-line",
       .text = kPrinterNotOnLine,
       .expected = "                   Your printer is not on-line ** PRESS <ENTER> ",
       .leadingBlanks = 19,
       .length = 64},
      {.name = "missing file indent",
       .text = kMissingFileIndent,
       .expected = "      ",
       .leadingBlanks = 6,
       .length = 6},
      {.name = "does not exist",
       .text = kDoesNotExist,
       .expected = " ....does NOT exist....try again. ",
       .leadingBlanks = 1,
       .length = 34},
      {.name = "hit any key",
       .text = kHitAnyKey,
       .expected = "Hit any key to return to system",
       .leadingBlanks = 0,
       .length = 31},
  };
  for (const TextCase& c : cases) {
    // The expectations below do not stop the loop, so one run reports all differing texts; the
    // trace tells which entry failed, as the source line is the same for each.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text, c.expected);
    EXPECT_EQ(c.text.size(), c.length);
    EXPECT_EQ(leadingBlanks(c.text), c.leadingBlanks);
  }
}

TEST(ScreenTexts, BannerIsBoxedTitleAndRule) {
  // A boxed row is 21 blanks, a side, 40 bytes inside and a side: 63. In the title row the 10
  // bytes up to the name's end and 30 blanks make the 40.
  const std::string margin(21, ' ');
  // The hex escape keeps this a single byte whatever encoding the source is saved in; a multi-byte
  // character would upset the row sizes.
  const std::string doubleRule(40, '\xCD');
  const std::string expected[] = {
      margin + "\xC9" + doubleRule + "\xBB",
      margin + "\xBA" + "  LEAFTURN" + std::string(30, ' ') + "\xBA",
      margin + "\xBA" + " CONTINUOUS TEXT TO PRINTER   VER. 2.5  " + "\xBA",
      margin + "\xC8" + doubleRule + "\xBC",
      std::string(79, '\xC4'),
  };
  const std::size_t lengths[] = {63, 63, 63, 63, 79};
  // The bound comes from the banner, so both arrays above need an entry for each of its rows.
  for (std::size_t i = 0; i < texts::kBanner.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(texts::kBanner[i], expected[i]);
    EXPECT_EQ(texts::kBanner[i].size(), lengths[i]);
  }
}

}  // namespace
}  // namespace leafturn
