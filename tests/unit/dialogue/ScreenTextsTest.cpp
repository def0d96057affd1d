#include "dialogue/ScreenTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace leafturn {
namespace {

struct TextCase {
  const char* name;
  std::string_view text;
  std::string_view expected;
  std::size_t leadingBlanks;
  std::size_t length;
};

std::size_t leadingBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? text.size() : first;
}

TEST(ScreenTexts, EachTextHasItsBytesLengthAndLeadingBlanks) {
  using namespace texts;
  const TextCase cases[] = {
      {"1", kDirectoryQuestion, "     Do you want a directory listing (Y/n)?.: ", 5, 46},
      {"2", kWhichDrive, "Which drive or directory", 0, 24},
      {"3", kDrivePrompt, "A:\\path - E:\\path......? ", 0, 25},
      {"4", kEnterTextFile, "     Enter the TEXT file to print", 5, 33},
      {"5", kFileNamePrompt, "     Drive:\\Path\\Filename.ext. <ENTER> exits: ", 5, 46},
      {"6", kLinesPerHead, "     Enter the number of lines per", 5, 34},
      {"7", kLinesPerPagePrompt, "     printed page. Default is 60............: ", 5, 46},
      {"8", kLinesPerPageEcho, "            LINES/PAGE = ", 12, 25},
      {"9", kPageNumbersQuestion, "     Do you want page numbers (Y/n).........: ", 5, 46},
      {"10", kConfirmQuestion, "     IS EVERYTHING OKAY (Y/n)...............: ", 5, 46},
      {"11", kPrinterOnLine, "                      Please Make sure the PRINTER is ON-LINE", 22,
       61},
      {"12", kPressReturn, "                             Press RETURN to Continue", 29, 53},
      {"13", kPrintingOdd, "                         Now printing all of the ODD pages", 25, 58},
      {"14", kTurnStack, "                       Turn PRINTED side up and put it back", 23, 59},
      {"15", kIntoPrinter, "                                 into the printer", 33, 49},
      {"16", kPressAnyKey, "                           Press any <key> to continue", 27, 54},
      {"17", kPrintingEven, "                         Now printing all the EVEN pages", 25, 56},
      {"18", kAnotherDocument, "                  Do you want to process another document(Y/n)? ",
       18, 64},
      {"printer not on-line", kPrinterNotOnLine,
       "                   Your printer is not on-line ** PRESS <ENTER> ", 19, 64},
      {"missing file indent", kMissingFileIndent, "      ", 6, 6},
      {"does not exist", kDoesNotExist, " ....does NOT exist....try again. ", 1, 34},
      {"hit any key", kHitAnyKey, "Hit any key to return to system", 0, 31},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text, c.expected);
    EXPECT_EQ(c.text.size(), c.length);
    EXPECT_EQ(leadingBlanks(c.text), c.leadingBlanks);
  }
}

TEST(ScreenTexts, BannerIsBoxedTitleAndRule) {
  const std::string margin(21, ' ');
  const std::string doubleRule(40, '\xCD');
  const std::string expected[] = {
      margin + "\xC9" + doubleRule + "\xBB",
      margin + "\xBA" + "  LEAFTURN" + std::string(30, ' ') + "\xBA",
      margin + "\xBA" + " CONTINUOUS TEXT TO PRINTER   VER. 2.5  " + "\xBA",
      margin + "\xC8" + doubleRule + "\xBC",
      std::string(79, '\xC4'),
  };
  const std::size_t lengths[] = {63, 63, 63, 63, 79};
  for (std::size_t i = 0; i < texts::kBanner.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(texts::kBanner[i], expected[i]);
    EXPECT_EQ(texts::kBanner[i].size(), lengths[i]);
  }
}

}  // namespace
}  // namespace leafturn
