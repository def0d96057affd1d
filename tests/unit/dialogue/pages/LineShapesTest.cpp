#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dialogue/PagePrinter.h"
#include "support/CaseName.h"
#include "support/FakeHostFileSystem.h"
#include "support/FakePrinterDevice.h"

namespace leafturn {
namespace {

// A file in one of the shapes people's text files have, printed through both passes.
struct ShapeCase {
  const char* name;
  std::string contents;
  // The same text with every line end CR LF, which prints the same bytes; none when the shape
  // has no twin (a LF kept in its line).
  std::optional<std::string> crLfTwin = std::nullopt;
  double linesPerPage = 3;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.name;
}

// Both passes with page numbers; the host answers with loads of at most `load` bytes.
std::string printedPasses(const std::string& contents, double linesPerPage, std::size_t load) {
  testing::FakeHostFileSystem fs;
  testing::FakePrinterDevice device;
  fs.addFile("C:\\DOC.TXT", contents);
  fs.readSizes.assign(2 * (contents.size() + 1), load);  // for both passes
  TextFileReader files(fs);
  PrinterChannel printer(device);
  PagePrinter pages(files, printer);
  const JobSettings settings{"DOC.TXT", linesPerPage, "Y"};
  files.open("DOC.TXT", 1);
  pages.printOddPages(settings);
  files.close(1);
  files.open("DOC.TXT", 1);
  pages.printEvenPages(settings);
  files.close(1);
  return device.bytes;
}

class LineShapes : public ::testing::TestWithParam<ShapeCase> {};

// Whole loads take the lines together; loads of one byte hold no whole line, so every line goes
// by itself: both print the same bytes, and so does the shape's CR LF twin.
TEST_P(LineShapes, PrintTheSameBytesTogetherAsLineByLine) {
  const ShapeCase& c = GetParam();
  const std::string together = printedPasses(c.contents, c.linesPerPage, HostFileSystem::kMaxRead);
  EXPECT_EQ(together, printedPasses(c.contents, c.linesPerPage, 1));
  if (c.crLfTwin) {
    EXPECT_EQ(together, printedPasses(*c.crLfTwin, c.linesPerPage, HostFileSystem::kMaxRead));
  }
}

// Lines "<n>" padded with dots to `width` bytes, each ended by `end`.
std::string lines(int count, std::size_t width, const std::string& end) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    std::string line = std::to_string(i);
    line.resize(width, '.');
    text += line + end;
  }
  return text;
}

// `count` lines of every length from 1 to 79 (an empty CR LF line after a LF would keep that LF
// in its line), those whose number `lineFeedEvery` divides ended by a LF alone (with 1 all of
// them, with 0 none) and the others by CR LF; with `tabEvery`, every line whose number it divides
// holds a TAB and an ESC, control bytes that do not split lines.
std::string mixedLines(int count, int lineFeedEvery, int tabEvery = 0) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string line(static_cast<std::size_t>(1 + i % 79), static_cast<char>('a' + i % 26));
    if (tabEvery != 0 && i % tabEvery == 0 && line.size() > 2) {
      line[1] = '\t';
      line[2] = '\x1B';
    }
    text += line + (lineFeedEvery != 0 && i % lineFeedEvery == 0 ? "\n" : "\r\n");
  }
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineShapes,
    ::testing::Values(
        ShapeCase{.name = "CR LF lines", .contents = lines(20, 30, "\r\n")},
        ShapeCase{
            .name = "LF lines", .contents = lines(20, 30, "\n"), .crLfTwin = lines(20, 30, "\r\n")},
        ShapeCase{.name = "LF and CR LF lines mixed",
                  .contents = "a\nb\r\nc\r\nd\n\ne\r\n\nf\n",
                  .crLfTwin = "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n\r\nf\r\n"},
        ShapeCase{.name = "empty LF lines",
                  .contents = std::string(10, '\n'),
                  .crLfTwin = lines(10, 0, "\r\n")},
        ShapeCase{.name = "a last LF line without its end",
                  .contents = lines(7, 30, "\n") + "last",
                  .crLfTwin = lines(7, 30, "\r\n") + "last"},
        ShapeCase{.name = "a last CR LF line without its end",
                  .contents = lines(7, 30, "\r\n") + "last"},
        ShapeCase{.name = "form feeds between LF lines",
                  .contents = "a\nb\n\f\nc\n\fd\ne\n\f\n",
                  .crLfTwin = "a\r\nb\r\n\f\r\nc\r\n\fd\r\ne\r\n\f\r\n"},
        ShapeCase{.name = "form feeds between CR LF lines",
                  .contents = "a\r\n\f\r\nb\r\n\fc\r\nd\r\n"},
        ShapeCase{.name = "LF lines of 79, 80 and 81 bytes",
                  .contents = lines(3, 79, "\n") + lines(3, 80, "\n") + lines(3, 81, "\n"),
                  .crLfTwin = lines(3, 79, "\r\n") + lines(3, 80, "\r\n") + lines(3, 81, "\r\n")},
        ShapeCase{.name = "a LF followed by a CR kept in its line",
                  .contents = "a\nb\n\rc\nd\n\n\re\n"},
        ShapeCase{.name = "LF lines on pages that never fill",
                  .contents = lines(50, 20, "\n"),
                  .crLfTwin = lines(50, 20, "\r\n"),
                  .linesPerPage = 2.5},
        ShapeCase{.name = "LF and CR LF lines of every length from 1 to 79",
                  .contents = mixedLines(800, 3),
                  .crLfTwin = mixedLines(800, 0),
                  .linesPerPage = 60},
        ShapeCase{.name = "TABs and ESCs in LF lines of every length from 1 to 79",
                  .contents = mixedLines(800, 1, 7),
                  .crLfTwin = mixedLines(800, 0, 7),
                  .linesPerPage = 60},
        ShapeCase{.name = "LF lines across whole loads",
                  .contents = lines(5000, 62, "\n"),
                  .crLfTwin = lines(5000, 62, "\r\n"),
                  .linesPerPage = 60}),
    testing::CaseNamed());

}  // namespace
}  // namespace leafturn
