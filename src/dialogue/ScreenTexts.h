/*
 * Holds the fixed wording that the dialogue and the program stop put on the screen. Leading spaces
 * belong to each text and set its column, because printLine and ask pass the views on unchanged.
 * The constants are inline views of literals, so every source file that includes them shares one
 * object; the banner is declared extern and needs its single definition in a source file.
 */
#pragma once

#include <array>
#include <string_view>

namespace leafturn::texts {

// The dialogue's screen texts, byte for byte (code page 437).
inline constexpr std::string_view kDirectoryQuestion =
    "     Do you want a directory listing (Y/n)?.: ";
inline constexpr std::string_view kWhichDrive = "Which drive or directory";
inline constexpr std::string_view kDrivePrompt = "A:\\path - E:\\path......? ";
inline constexpr std::string_view kEnterTextFile = "     Enter the TEXT file to print";
inline constexpr std::string_view kFileNamePrompt =
    "     Drive:\\Path\\Filename.ext. <ENTER> exits: ";
inline constexpr std::string_view kEnterLinesPerPage = "     Enter the number of lines per";
// An answer of zero or less, or above 60, becomes 60: 0 and 72 both give 60, while 54 stays 54.
inline constexpr std::string_view kLinesPerPagePrompt =
    "     printed page. Default is 60............: ";
inline constexpr std::string_view kLinesPerPageEcho = "            LINES/PAGE = ";
inline constexpr std::string_view kPageNumbersQuestion =
    "     Do you want page numbers (Y/n).........: ";
// Only N or n leads back to the first question; ENTER alone goes on to printing.
inline constexpr std::string_view kConfirmQuestion =
    "     IS EVERYTHING OKAY (Y/n)...............: ";
inline constexpr std::string_view kPrinterOnLine =
    "                      Please Make sure the PRINTER is ON-LINE";
inline constexpr std::string_view kPressReturn =
    "                             Press RETURN to Continue";
inline constexpr std::string_view kPrintingOdd =
    "                         Now printing all of the ODD pages";
inline constexpr std::string_view kTurnStack =
    "                       Turn PRINTED side up and put it back";
inline constexpr std::string_view kIntoPrinter =
    "                                 into the printer";
inline constexpr std::string_view kPressAnyKey =
    "                           Press any <key> to continue";
inline constexpr std::string_view kPrintingEven =
    "                         Now printing all the EVEN pages";
// Only Y or y starts another document; ENTER alone ends the program.
inline constexpr std::string_view kAnotherDocument =
    "                  Do you want to process another document(Y/n)? ";

// The fault handler's texts.
inline constexpr std::string_view kPrinterNotOnLine =
    "                   Your printer is not on-line ** PRESS <ENTER> ";
inline constexpr std::string_view kMissingFileIndent = "      ";
inline constexpr std::string_view kDoesNotExist = " ....does NOT exist....try again. ";
// Shown by the stop alone, and just when both keyboard and screen are the console.
inline constexpr std::string_view kHitAnyKey = "Hit any key to return to system";

// The start-up banner, rows 1 to 5.
extern const std::array<std::string_view, 5> kBanner;

}  // namespace leafturn::texts
