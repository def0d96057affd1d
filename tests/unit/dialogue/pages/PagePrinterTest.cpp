/*
 * Checks the bytes that the odd and even printing passes send to the printer, with a fake file
 * system and a fake device in place of real ones. The fixture opens a document, runs the odd pass
 * over it, opens it again for the even pass and splits the device's bytes between the two.
 * Expected output is put together from line, page-number and form-feed pieces, first for two plain
 * layouts, then for a table of edge cases. The last tests cover a very long page, a pass begun in
 * mid-file and a printer fault inside a line.
 */
#include "dialogue/PagePrinter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/CaseName.h"
#include "support/FakeHostFileSystem.h"
#include "support/FakePrinterDevice.h"
#include "textio/Fault.h"
#include "unit/dialogue/PrinterBytes.h"

namespace leafturn {
namespace {

using namespace testing;

// Joins the pieces in order with nothing between them, so each piece has to bring its own line
// end.
std::string concat(std::initializer_list<std::string> parts) {
  std::string all;
  for (const std::string& part : parts) all += part;
  return all;
}

// Call printBoth once per test: the device's bytes are never cleared, so a second call would
// return the first call's output as part of its odd pass.
class PagePrinterTest : public ::testing::Test {
 protected:
  // Both passes over the file, each on a fresh opening, as the dialogue runs them.
  std::pair<std::string, std::string> printBoth(std::string contents, double linesPerPage,
                                                bool numbers) {
    fs.addFile("C:\\DOC.TXT", std::move(contents));
    const JobSettings settings{"DOC.TXT", linesPerPage, numbers ? "Y" : "N"};
    files.open(settings.fileName, 1);
    pages.printOddPages(settings);
    // A pass reads on to the end of the file even when the last page is one it skips. The check is
    // a non-fatal one because the ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(files.atEnd(1));
    files.close(1);
    // The device goes on appending during the even pass, so the odd bytes are copied now; their
    // length then marks where the even pass begins.
    const std::string odd = device.bytes;
    files.open(settings.fileName, 1);
    pages.printEvenPages(settings);
    EXPECT_TRUE(files.atEnd(1));
    files.close(1);
    return {odd, device.bytes.substr(odd.size())};
  }

  testing::FakeHostFileSystem fs;
  testing::FakePrinterDevice device;
  // Members are built in the order of declaration, so the fakes must stay above the reader and the
  // channel made from them, and pages must stay last.
  TextFileReader files{fs};
  PrinterChannel printer{device};
  PagePrinter pages{files, printer};
};

// The pages are L1-L3, L4-L6 and L7-L8. The odd pass ends inside page 3, which shares the closing
// form feed. The even pass has already ended page 2 with one form feed when it reaches the end of
// the file while skipping page 3, so the closing one comes as a second.
TEST_F(PagePrinterTest, ThreeLinesAPageWithNumbers) {
  const auto [odd, even] = printBoth(textLines(8), 3, true);
  EXPECT_EQ(odd, concat({printedLines(1, 3), kEmptyLine, number27(1), kFormFeedLine,
                         printedLines(7, 8), kEmptyLine, number28(3), kFormFeedLine}));
  EXPECT_EQ(even,
            concat({printedLines(4, 6), kEmptyLine, number27(2), kFormFeedLine, kFormFeedLine}));
}

// When the file ends exactly with a printed page, that page's number is sent again before the
// closing form feed. Here L8 fills page 4, so the even pass sends the 4 twice, while the odd pass
// ends in skipped page 4 and repeats nothing.
TEST_F(PagePrinterTest, TwoLinesAPageEndingExactlyOnAnEvenPage) {
  const auto [odd, even] = printBoth(textLines(8), 2, true);
  EXPECT_EQ(odd,
            concat({printedLines(1, 2), kEmptyLine, number27(1), kFormFeedLine, printedLines(5, 6),
                    kEmptyLine, number27(3), kFormFeedLine, kFormFeedLine}));
  EXPECT_EQ(even, concat({printedLines(3, 4), kEmptyLine, number27(2), kFormFeedLine,
                          printedLines(7, 8), kEmptyLine, number27(4), kEmptyLine, number27(4),
                          kFormFeedLine, kFormFeedLine}));
}

// One document with its settings, and the exact bytes expected from each pass.
struct PassCase {
  const char* name;
  std::string contents;
  double linesPerPage;
  bool numbers;
  std::string odd;
  std::string even;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PassCase; it makes failure messages show the case's name.
void PrintTo(const PassCase& c, std::ostream* out) {
  *out << c.name;
}

// Each pass closes with a form feed, so even an empty file gives one per pass. In these
// expectations number28 appears only as the odd pass's last number, when the file ends inside or
// right after a page it printed; the even pass has number27 there too. A page ends only when its
// line count equals the page length: counts 1, 2, 3 never equal 2.5, nor 0.5, which the first line
// already exceeds, so such a document stays on page 1.
std::vector<PassCase> edgeCases() {
  // One character over the 80 that fit on a printed line: it goes out as 80 and 1, yet fills a
  // one-line page only once, so L2 falls on page 2.
  const std::string line81(81, 'x');
  return {
      {.name = "empty file",
       .contents = "",
       .linesPerPage = 3,
       .numbers = true,
       .odd = kFormFeedLine,
       .even = kFormFeedLine},
      {.name = "shorter than a page",
       .contents = textLines(2),
       .linesPerPage = 3,
       .numbers = true,
       .odd = concat({printedLines(1, 2), kEmptyLine, number28(1), kFormFeedLine}),
       .even = kFormFeedLine},
      {.name = "last line without line end",
       .contents = "L1\r\nL2",
       .linesPerPage = 3,
       .numbers = false,
       .odd = concat({printedLines(1, 2), kFormFeedLine}),
       .even = kFormFeedLine},
      {.name = "ends at the end of the first printed page",
       .contents = textLines(3),
       .linesPerPage = 3,
       .numbers = true,
       .odd = concat({printedLines(1, 3), kEmptyLine, number27(1), kEmptyLine, number28(1),
                      kFormFeedLine, kFormFeedLine}),
       .even = kFormFeedLine},
      {.name = "ends at the end of a skipped page",
       .contents = textLines(6),
       .linesPerPage = 3,
       .numbers = true,
       .odd = concat({printedLines(1, 3), kEmptyLine, number27(1), kFormFeedLine, kFormFeedLine}),
       .even = concat({printedLines(4, 6), kEmptyLine, number27(2), kEmptyLine, number27(2),
                       kFormFeedLine, kFormFeedLine})},
      {.name = "ends inside a skipped page",
       .contents = textLines(4),
       .linesPerPage = 3,
       .numbers = true,
       .odd = concat({printedLines(1, 3), kEmptyLine, number27(1), kFormFeedLine, kFormFeedLine}),
       .even = concat({printedLines(4, 4), kEmptyLine, number27(2), kFormFeedLine})},
      {.name = "one line a page",
       .contents = textLines(3),
       .linesPerPage = 1,
       .numbers = true,
       .odd =
           concat({printedLines(1, 1), kEmptyLine, number27(1), kFormFeedLine, printedLines(3, 3),
                   kEmptyLine, number27(3), kEmptyLine, number28(3), kFormFeedLine, kFormFeedLine}),
       .even = concat({printedLines(2, 2), kEmptyLine, number27(2), kFormFeedLine, kFormFeedLine})},
      {.name = "fractional page length never fills a page",
       .contents = textLines(5),
       .linesPerPage = 2.5,
       .numbers = true,
       .odd = concat({printedLines(1, 5), kEmptyLine, number28(1), kFormFeedLine}),
       .even = kFormFeedLine},
      {.name = "half a line a page",
       .contents = textLines(2),
       .linesPerPage = 0.5,
       .numbers = false,
       .odd = concat({printedLines(1, 2), kFormFeedLine}),
       .even = kFormFeedLine},
      {.name = "numbers off",
       .contents = textLines(8),
       .linesPerPage = 3,
       .numbers = false,
       .odd = concat({printedLines(1, 3), kFormFeedLine, printedLines(7, 8), kFormFeedLine}),
       .even = concat({printedLines(4, 6), kFormFeedLine, kFormFeedLine})},
      {.name = "control bytes count as text",
       .contents = "A\fB\r\nC\tD\r\n",
       .linesPerPage = 1,
       .numbers = false,
       .odd = concat({printed("A\fB"), kFormFeedLine, kFormFeedLine}),
       .even = concat({printed("C\tD"), kFormFeedLine, kFormFeedLine})},
      {.name = "a line broken by the printer counts once",
       .contents = line81 + "\r\nL2\r\n",
       .linesPerPage = 1,
       .numbers = false,
       .odd = concat({printed(std::string(80, 'x')), printed("x"), kFormFeedLine, kFormFeedLine}),
       .even = concat({printed("L2"), kFormFeedLine, kFormFeedLine})},
  };
}

// Takes WithParamInterface rather than TestWithParam, since the fixture already derives from Test
// and a second Test base would make the class ambiguous.
class EdgeCase : public PagePrinterTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(EdgeCase, BothPassesPrintTheirPages) {
  const PassCase& c = GetParam();
  const auto [odd, even] = printBoth(c.contents, c.linesPerPage, c.numbers);
  EXPECT_EQ(odd, c.odd);
  EXPECT_EQ(even, c.even);
}

// ValuesIn copies the cases, so the temporary vector need not outlive this statement.
INSTANTIATE_TEST_SUITE_P(Passes, EdgeCase, ::testing::ValuesIn(edgeCases()), CaseNamed());

// 40000 lines on a page that never fills take the line count past 32767.
TEST_F(PagePrinterTest, LineCountWrapsWithoutChangingTheOutput) {
  std::string contents;
  std::string expected;
  for (int i = 0; i < 40000; ++i) {
    contents += "x\r\n";
    expected += printed("x");
  }
  // No whole count equals 59.5, whether it has wrapped or not, so the odd pass prints everything
  // as page 1 and the even pass skips it all, sending just its closing form feed.
  const auto [odd, even] = printBoth(contents, 59.5, true);
  EXPECT_EQ(odd, expected + kEmptyLine + number28(1) + kFormFeedLine);
  EXPECT_EQ(even, kFormFeedLine);
}

// After a printer fault the odd pass starts again from where the file stands: the next line
// read is the first line of page 1.
TEST_F(PagePrinterTest, OddPassStartsPageOneAtTheFilePosition) {
  fs.addFile("C:\\DOC.TXT", textLines(5));
  files.open("DOC.TXT", 1);
  files.nextLine(1).value();
  files.nextLine(1).value();
  // L1 and L2 are already read, so L3 and L4 make up page 1 and L5 falls on skipped page 2. The
  // lower-case "y" turns the numbers on as "Y" does.
  pages.printOddPages(JobSettings{"DOC.TXT", 2, "y"});
  EXPECT_EQ(device.bytes,
            concat({printedLines(3, 4), kEmptyLine, number27(1), kFormFeedLine, kFormFeedLine}));
}

TEST_F(PagePrinterTest, PrinterFaultAbandonsThePassWithTheLineReadAndPartlySent) {
  fs.addFile("C:\\DOC.TXT", textLines(4));
  files.open("DOC.TXT", 1);
  // Offsets count from 0: "L1" and its line end take 0 to 3, the "L" is 4, and the fault strikes
  // at 5.
  device.failAtByte(5, PrinterCondition::WriteFault);  // the "2" of L2
  try {
    pages.printOddPages(JobSettings{"DOC.TXT", 2, "N"});
    FAIL() << "no fault";
  } catch (const Fault& fault) {
    EXPECT_EQ(fault.code(), FaultCode::DeviceFault);
  }
  EXPECT_EQ(device.bytes, "L1\r\nL");
  // L2 was taken from the file before it was sent, so its unsent rest is lost to a pass that
  // starts again here; reading goes on with L3.
  EXPECT_EQ(files.nextLine(1).value(), "L3");
}

}  // namespace
}  // namespace leafturn
