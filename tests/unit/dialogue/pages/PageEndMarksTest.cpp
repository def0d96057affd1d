#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dialogue/PagePrinter.h"
#include "support/CaseName.h"
#include "support/FakeHostFileSystem.h"
#include "support/FakePrinterDevice.h"
#include "unit/dialogue/PrinterBytes.h"

namespace leafturn {
namespace {

using namespace testing;

// A piece of a pass's bytes: a page end's form-feed line, or anything else.
struct Piece {
  std::string bytes;
  bool pageEnd = false;
};

const Piece kPageEnd{.bytes = kFormFeedLine, .pageEnd = true};

struct DeviceCase {
  const char* name;
  bool countsCharacters;
};

void PrintTo(const DeviceCase& c, std::ostream* os) {
  *os << c.name;
}

class PageEndMarks : public ::testing::TestWithParam<DeviceCase> {};

// Lines of the file that hold only a form feed go out as they are, as the program's own
// form-feed lines do; only the program's are marked as page ends, on a device that lays out
// its own pages, and the bytes are the same on both kinds of device.
TEST_P(PageEndMarks, GoWithTheProgramsFormFeedLinesOnly) {
  const bool countsCharacters = GetParam().countsCharacters;
  FakeHostFileSystem fs;
  FakePrinterDevice device;
  device.countsCharacterColumns = countsCharacters;
  TextFileReader files{fs};
  PrinterChannel printer{device};
  PagePrinter pages{files, printer};
  fs.addFile("C:\\DOC.TXT", "L1\r\n\f\r\nL3\r\nL4\r\n\f\r\nL6\r\nL7\r\n");
  const JobSettings settings{"DOC.TXT", 3, "N"};
  files.open(settings.fileName, 1);
  pages.printOddPages(settings);
  files.close(1);
  files.open(settings.fileName, 1);
  pages.printEvenPages(settings);
  files.close(1);

  const Piece fileFormFeed{.bytes = kFormFeedLine};
  const std::vector<Piece> pieces = {{printed("L1")}, fileFormFeed, {printed("L3")}, kPageEnd,
                                     {printed("L7")}, kPageEnd,     {printed("L4")}, fileFormFeed,
                                     {printed("L6")}, kPageEnd,     kPageEnd};
  std::string bytes;
  std::vector<std::size_t> marks;
  for (const Piece& piece : pieces) {
    if (piece.pageEnd && countsCharacters) marks.push_back(bytes.size());
    bytes += piece.bytes;
  }
  EXPECT_EQ(device.bytes, bytes);
  EXPECT_EQ(device.pageEndMarks, marks);
}

INSTANTIATE_TEST_SUITE_P(Devices, PageEndMarks,
                         ::testing::Values(DeviceCase{.name = "a device that takes the bytes",
                                                      .countsCharacters = false},
                                           DeviceCase{.name = "a device that lays out its pages",
                                                      .countsCharacters = true}),
                         CaseNamed());

}  // namespace
}  // namespace leafturn
