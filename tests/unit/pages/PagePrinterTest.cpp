/*
 * Checks the bytes that the odd and even passes of PagePrinter send for a text file, with the
 * page-number lines and form feeds in their exact places. The fixture chains a fake file system, a
 * TextFileReader, a PrinterChannel and a fake device, so an expected string is what reaches the
 * printer after the channel has added its own line ends. The passes share the open file 1 and its
 * read position: a pass starts where that position is and reads through the pages it skips, so the
 * file is opened afresh between passes. The helpers at the top build the expected bytes from
 * printed lines, number lines and form feeds.
 */
#include "dialogue/PagePrinter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "support/FakeHostFileSystem.h"
#include "support/FakePrinterDevice.h"
#include "textio/Fault.h"

namespace leafturn {
namespace {

// Printer bytes of the items a pass sends.
std::string line(std::string_view text) {
  return std::string(text) + "\r\n";
}
// The blank line that goes out before a page-number line.
const std::string kEmpty = "\r\n";
// The form feed is sent as a line of its own, so CR LF follows it.
const std::string kFormFeed = "\f\r\n";
// The page-number lines: 27 blanks put the digits at column 30, 28 blanks at column 44.
std::string number27(int n) {
  // Two more blanks than the 27 printed: one reaches the next print zone at column 28, the other
  // is the leading blank of a positive number. A number is also followed by a blank, so page 1
  // gives 29 blanks, "1" and one blank.
  return std::string(29, ' ') + std::to_string(n) + " \r\n";
}
std::string number28(int n) {
  // 28 blanks already stand on a zone boundary, so the next zone starts at column 42, and the
  // number's leading blank makes 43. In the odd pass this form marks the number printed at the end
  // of the file; the even pass uses the number27 form there too.
  return std::string(43, ' ') + std::to_string(n) + " \r\n";
}

std::string concat(std::initializer_list<std::string> parts) {
  std::string all;
  for (const std::string& part : parts) all += part;
  return all;
}

// Lines L1 to Ln, each ended by CR LF.
std::string numberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "L" + std::to_string(i) + "\r\n";
  return text;
}

// The bounds are inclusive: printedLines(4, 4) is the one line L4.
std::string printedLines(int first, int last) {
  std::string bytes;
  for (int i = first; i <= last; ++i) bytes += line("L" + std::to_string(i));
  return bytes;
}

class PagePrinterTest : public ::testing::Test {
 protected:
  // Both passes over the file, each on a fresh opening, as the dialogue runs them.
  std::pair<std::string, std::string> printBoth(std::string contents, double linesPerPage,
                                                bool numbers) {
    // EdgeCases stores its cases under this same name, so a later call has to replace the contents
    // of the earlier one.
    fs.addFile("C:\\DOC.TXT", std::move(contents));
    const JobSettings settings{"DOC.TXT", linesPerPage, numbers ? "Y" : "N"};
    files.open(settings.fileName, 1);
    pages.printOddPages(settings);
    // A pass must read to the end of the file even when the last page is one it skips.
    EXPECT_TRUE(files.atEnd(1));
    files.close(1);
    // The device keeps adding to one string, so this copy marks where the even pass begins. It
    // equals the odd output only if the device held no bytes before the call.
    const std::string odd = device.bytes;
    files.open(settings.fileName, 1);
    pages.printEvenPages(settings);
    EXPECT_TRUE(files.atEnd(1));
    files.close(1);
    return {odd, device.bytes.substr(odd.size())};
  }

  // Members are built in the order of declaration, and the later ones are constructed from the
  // earlier ones, so the two fakes must stay above the reader and the channel, and those above
  // pages.
  testing::FakeHostFileSystem fs;
  testing::FakePrinterDevice device;
  TextFileReader files{fs};
  PrinterChannel printer{device};
  PagePrinter pages{files, printer};
};

// Eight lines make pages 1-3, 4-6 and 7-8. The odd pass closes the full page 1 with number27 and
// the short page 3 with number28. The even pass prints page 2, then meets the end of the file
// while skipping page 3 and sends one more form feed.
TEST_F(PagePrinterTest, ThreeLinesAPageWithNumbers) {
  const auto [odd, even] = printBoth(numberedLines(8), 3, true);
  EXPECT_EQ(odd, concat({printedLines(1, 3), kEmpty, number27(1), kFormFeed, printedLines(7, 8),
                         kEmpty, number28(3), kFormFeed}));
  EXPECT_EQ(even, concat({printedLines(4, 6), kEmpty, number27(2), kFormFeed, kFormFeed}));
}

// L8 fills page 4 exactly, and the end of the file is noticed only after that page has been
// closed. The even pass therefore sends the number 4 twice and ends with two form feeds, while the
// odd pass ends with one extra form feed after skipping L7 and L8.
TEST_F(PagePrinterTest, TwoLinesAPageEndingExactlyOnAnEvenPage) {
  const auto [odd, even] = printBoth(numberedLines(8), 2, true);
  EXPECT_EQ(odd, concat({printedLines(1, 2), kEmpty, number27(1), kFormFeed, printedLines(5, 6),
                         kEmpty, number27(3), kFormFeed, kFormFeed}));
  EXPECT_EQ(even, concat({printedLines(3, 4), kEmpty, number27(2), kFormFeed, printedLines(7, 8),
                          kEmpty, number27(4), kEmpty, number27(4), kFormFeed, kFormFeed}));
}

struct PassCase {
  const char* name;
  std::string contents;
  double linesPerPage;
  bool numbers;
  std::string odd;
  std::string even;
};

// Each row gives the output of both passes for one boundary. With 2.5 lines a page, five lines
// stay on one page: a page ends when the whole line count equals the page length, not when it
// passes it. The 81-byte line takes two printed lines but counts as one, so L2 falls on page 2.
TEST_F(PagePrinterTest, EdgeCases) {
  const std::string line81(81, 'x');
  const PassCase cases[] = {
      {"empty file", "", 3, true, kFormFeed, kFormFeed},
      {"shorter than a page", numberedLines(2), 3, true,
       concat({printedLines(1, 2), kEmpty, number28(1), kFormFeed}), kFormFeed},
      {"last line without line end", "L1\r\nL2", 3, false, concat({printedLines(1, 2), kFormFeed}),
       kFormFeed},
      {"ends at the end of the first printed page", numberedLines(3), 3, true,
       concat({printedLines(1, 3), kEmpty, number27(1), kEmpty, number28(1), kFormFeed, kFormFeed}),
       kFormFeed},
      {"ends at the end of a skipped page", numberedLines(6), 3, true,
       concat({printedLines(1, 3), kEmpty, number27(1), kFormFeed, kFormFeed}),
       concat(
           {printedLines(4, 6), kEmpty, number27(2), kEmpty, number27(2), kFormFeed, kFormFeed})},
      {"ends inside a skipped page", numberedLines(4), 3, true,
       concat({printedLines(1, 3), kEmpty, number27(1), kFormFeed, kFormFeed}),
       concat({printedLines(4, 4), kEmpty, number27(2), kFormFeed})},
      {"one line a page", numberedLines(3), 1, true,
       concat({printedLines(1, 1), kEmpty, number27(1), kFormFeed, printedLines(3, 3), kEmpty,
               number27(3), kEmpty, number28(3), kFormFeed, kFormFeed}),
       concat({printedLines(2, 2), kEmpty, number27(2), kFormFeed, kFormFeed})},
      {"fractional page length never fills a page", numberedLines(5), 2.5, true,
       concat({printedLines(1, 5), kEmpty, number28(1), kFormFeed}), kFormFeed},
      {"half a line a page", numberedLines(2), 0.5, false, concat({printedLines(1, 2), kFormFeed}),
       kFormFeed},
      {"numbers off", numberedLines(8), 3, false,
       concat({printedLines(1, 3), kFormFeed, printedLines(7, 8), kFormFeed}),
       concat({printedLines(4, 6), kFormFeed, kFormFeed})},
      {"control bytes count as text", "A\fB\r\nC\tD\r\n", 1, false,
       concat({line("A\fB"), kFormFeed, kFormFeed}), concat({line("C\tD"), kFormFeed, kFormFeed})},
      {"a line broken by the printer counts once", line81 + "\r\nL2\r\n", 1, false,
       concat({line(std::string(80, 'x')), line("x"), kFormFeed, kFormFeed}),
       concat({line("L2"), kFormFeed, kFormFeed})},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the odd output of a case would begin with the bytes of the cases before it.
    device.bytes.clear();
    const auto [odd, even] = printBoth(c.contents, c.linesPerPage, c.numbers);
    EXPECT_EQ(odd, c.odd);
    EXPECT_EQ(even, c.even);
  }
}

// 40000 lines on a page that never fills take the line count past 32767.
TEST_F(PagePrinterTest, LineCountWrapsWithoutChangingTheOutput) {
  std::string contents;
  std::string expected;
  for (int i = 0; i < 40000; ++i) {
    contents += "x\r\n";
    expected += line("x");
  }
  // The half line in 59.5 keeps the count from ever matching, so the odd pass prints one long page
  // 1 and the even pass skips the whole file and sends a lone form feed.
  const auto [odd, even] = printBoth(contents, 59.5, true);
  EXPECT_EQ(odd, expected + kEmpty + number28(1) + kFormFeed);
  EXPECT_EQ(even, kFormFeed);
}

// After a printer fault the odd pass starts again from where the file stands: the next line
// read is the first line of page 1.
TEST_F(PagePrinterTest, OddPassStartsPageOneAtTheFilePosition) {
  fs.addFile("C:\\DOC.TXT", numberedLines(5));
  files.open("DOC.TXT", 1);
  files.readLine(1);
  files.readLine(1);
  // L3 and L4 become page 1, and L5 is read as part of the skipped page 2, which gives the last
  // form feed. The lower-case "y" turns the numbers on just as "Y" does.
  pages.printOddPages(JobSettings{"DOC.TXT", 2, "y"});
  EXPECT_EQ(device.bytes, concat({printedLines(3, 4), kEmpty, number27(1), kFormFeed, kFormFeed}));
}

TEST_F(PagePrinterTest, PrinterFaultAbandonsThePassWithTheLineReadAndPartlySent) {
  fs.addFile("C:\\DOC.TXT", numberedLines(4));
  files.open("DOC.TXT", 1);
  // The attempts before it are "L", "1", the line end and "L": CR and its LF count as one attempt.
  device.failAttempt(5, PrinterCondition::WriteFault);  // the "2" of L2
  try {
    pages.printOddPages(JobSettings{"DOC.TXT", 2, "N"});
    FAIL() << "no fault";
  } catch (const Fault& fault) {
    EXPECT_EQ(fault.code(), FaultCode::DeviceFault);
  }
  EXPECT_EQ(device.bytes, "L1\r\nL");
  // L2 had been read whole before its second byte failed, so the rest of it is not offered again
  // and reading goes on with L3.
  EXPECT_EQ(files.readLine(1), "L3");
}

}  // namespace
}  // namespace leafturn
