#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "devices/HostFileSystem.h"
#include "dialogue/PagePrinter.h"
#include "support/CaseName.h"
#include "support/FakeHostFileSystem.h"
#include "support/FakePrinterDevice.h"
#include "support/FaultOf.h"
#include "unit/dialogue/PrinterBytes.h"

namespace leafturn {
namespace {

using testing::faultOf;
using testing::textLines;

// Lines of 64 bytes with their CR LF, numbered from 1, kInALoad of them in a whole load.
constexpr int kInALoad = static_cast<int>(HostFileSystem::kMaxRead / 64);

std::string numberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    const std::string number = std::to_string(i);
    text += std::string(5 - number.size(), '0') + number + std::string(57, '.') + "\r\n";
  }
  return text;
}

std::string numberedLine(int n) {
  return numberedLines(n).substr(64 * static_cast<std::size_t>(n - 1), 62);
}

// The same lines ended by a LF alone, which print as the CR LF lines do.
std::string lfEnded(std::string text) {
  std::erase(text, '\r');
  return text;
}

std::string lfLines(int count) {
  return lfEnded(textLines(count));
}

// What the odd-page pass sends when nothing fails.
std::string uncutOddPass(const std::string& contents, double linesPerPage) {
  testing::FakeHostFileSystem fs;
  testing::FakePrinterDevice device;
  fs.addFile("C:\\DOC.TXT", contents);
  TextFileReader files(fs);
  PrinterChannel printer(device);
  files.open("DOC.TXT", 1);
  PagePrinter(files, printer).printOddPages(JobSettings{"DOC.TXT", linesPerPage, "Y"});
  return device.bytes;
}

// An odd-page pass with page numbers whose printer fails at one transfer.
struct CutCase {
  const char* name;
  std::string contents;
  double linesPerPage;
  std::size_t failingByte;
  int column;            // the printer's column after the fault
  std::string nextLine;  // the line the restarted pass begins with
};

void PrintTo(const CutCase& c, std::ostream* os) {
  *os << c.name;
}

class CutPass : public ::testing::TestWithParam<CutCase> {
 protected:
  testing::FakeHostFileSystem fs;
  testing::FakePrinterDevice device;
  TextFileReader files{fs};
  PrinterChannel printer{device};
  PagePrinter pages{files, printer};
};

// The lines of a load are sent together, yet the device has every byte before the one that
// failed, the column is the one before it, and what was being printed is not printed again:
// the reader stands after its line, the lines taken after it unread.
TEST_P(CutPass, TheFaultLandsOnItsByteAndTheReaderStandsAfterTheLineBeingPrinted) {
  const CutCase& c = GetParam();
  const std::string whole = uncutOddPass(c.contents, c.linesPerPage);
  ASSERT_LT(c.failingByte, whole.size());
  fs.addFile("C:\\DOC.TXT", c.contents);
  files.open("DOC.TXT", 1);
  device.failAtByte(c.failingByte, PrinterCondition::WriteFault);
  EXPECT_EQ(faultOf([&] {
              pages.printOddPages(JobSettings{"DOC.TXT", c.linesPerPage, "Y"});
            }),
            FaultCode::DeviceFault);
  EXPECT_EQ(device.bytes, whole.substr(0, c.failingByte));
  EXPECT_EQ(printer.column(), c.column);
  EXPECT_EQ(files.nextLine(1), c.nextLine);
}

// The offsets of the program's form-feed lines among the first `count` bytes of `bytes`.
std::vector<std::size_t> pageEndsBefore(const std::string& bytes, std::size_t count) {
  std::vector<std::size_t> at;
  for (std::size_t i = bytes.find(testing::kFormFeedLine); i <= count;
       i = bytes.find(testing::kFormFeedLine, i + 1)) {
    at.push_back(i);
  }
  return at;
}

// On a device that lays out its own pages, and is full right at the byte that fails so that the
// rest of the run goes after a wait for room, the fault lands where it does on a device that
// takes the bytes: the same bytes, column and next line; each page end sent marked once, the
// one whose run the fault cut too, before the write it belongs to.
TEST_P(CutPass, LandsAsOnARawDeviceWhenTheDeviceLaysOutItsPagesAndIsFullFirst) {
  const CutCase& c = GetParam();
  const std::string whole = uncutOddPass(c.contents, c.linesPerPage);
  ASSERT_LT(c.failingByte, whole.size());
  device.countsCharacterColumns = true;
  fs.addFile("C:\\DOC.TXT", c.contents);
  files.open("DOC.TXT", 1);
  device.fullAtByte(c.failingByte, 1);
  device.failAtByte(c.failingByte, PrinterCondition::WriteFault);
  EXPECT_EQ(faultOf([&] {
              pages.printOddPages(JobSettings{"DOC.TXT", c.linesPerPage, "Y"});
            }),
            FaultCode::DeviceFault);
  EXPECT_EQ(device.bytes, whole.substr(0, c.failingByte));
  EXPECT_EQ(device.roomWaits, 2) << "one that gave way, one that found room";
  EXPECT_EQ(device.pageEndMarks, pageEndsBefore(whole, c.failingByte));
  EXPECT_EQ(printer.column(), c.column);
  EXPECT_EQ(files.nextLine(1), c.nextLine);
}

// Lines held as they stand in the load and lines that go out by themselves alike. Three lines a
// page of L1 to L9 send L1, L2, L3 (bytes 0 to 11), the empty line (12, 13), the
// number line of page 1 (14 to 46), the form-feed line (47 to 49), then L7 from byte 50.
// The numbered lines are two loads, all printed at 2.5 lines a page.
INSTANTIATE_TEST_SUITE_P(
    Points, CutPass,
    ::testing::Values(CutCase{.name = "the first byte of a line",
                              .contents = textLines(9),
                              .linesPerPage = 3,
                              .failingByte = 4,
                              .column = 0,
                              .nextLine = "L3"},
                      CutCase{.name = "inside a line",
                              .contents = textLines(9),
                              .linesPerPage = 3,
                              .failingByte = 5,
                              .column = 1,
                              .nextLine = "L3"},
                      CutCase{.name = "the LF of a line end",
                              .contents = textLines(9),
                              .linesPerPage = 3,
                              .failingByte = 7,
                              .column = 2,
                              .nextLine = "L3"},
                      CutCase{.name = "the page-number block",
                              .contents = textLines(9),
                              .linesPerPage = 3,
                              .failingByte = 20,
                              .column = 6,
                              .nextLine = "L4"},
                      CutCase{.name = "the form-feed line",
                              .contents = textLines(9),
                              .linesPerPage = 3,
                              .failingByte = 47,
                              .column = 0,
                              .nextLine = "L4"},
                      CutCase{.name = "the first line after a skipped page",
                              .contents = textLines(9),
                              .linesPerPage = 3,
                              .failingByte = 50,
                              .column = 0,
                              .nextLine = "L8"},
                      CutCase{.name = "the LF of a line end, in LF lines",
                              .contents = lfLines(9),
                              .linesPerPage = 3,
                              .failingByte = 7,
                              .column = 2,
                              .nextLine = "L3"},
                      CutCase{.name = "the first line after a skipped page, in LF lines",
                              .contents = lfLines(9),
                              .linesPerPage = 3,
                              .failingByte = 50,
                              .column = 0,
                              .nextLine = "L8"},
                      CutCase{.name = "a tab in a line that goes out by itself",
                              .contents = "A\tB\r\nC\tD\r\nE\r\nF\r\n",
                              .linesPerPage = 3,
                              .failingByte = 6,
                              .column = 1,
                              .nextLine = "E"},
                      CutCase{.name = "the second printed line of a line broken at 80",
                              .contents = "L1\r\n" + std::string(85, 'x') + "\r\nL3\r\nL4\r\n",
                              .linesPerPage = 3,
                              .failingByte = 4 + 82,
                              .column = 0,
                              .nextLine = "L3"},
                      CutCase{.name = "the last line of the first load",
                              .contents = numberedLines(2 * kInALoad - 50),
                              .linesPerPage = 2.5,
                              .failingByte = (kInALoad - 1) * 64 + 3,
                              .column = 3,
                              .nextLine = numberedLine(kInALoad + 1)},
                      CutCase{.name = "a line of the second load",
                              .contents = numberedLines(2 * kInALoad - 50),
                              .linesPerPage = 2.5,
                              .failingByte = (kInALoad + 500) * 64 + 10,
                              .column = 10,
                              .nextLine = numberedLine(kInALoad + 502)},
                      CutCase{.name = "a line of the second load, in LF lines",
                              .contents = lfEnded(numberedLines(2 * kInALoad - 50)),
                              .linesPerPage = 2.5,
                              .failingByte = (kInALoad + 500) * 64 + 10,
                              .column = 10,
                              .nextLine = numberedLine(kInALoad + 502)}),
    testing::CaseNamed());

}  // namespace
}  // namespace leafturn
