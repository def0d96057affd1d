#include <cups/ipp.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "charset/Cp437.h"
#include "charset/Utf8.h"
#include "support/CaseName.h"
#include "support/DriverlessSandbox.h"
#include "support/Overstrike.h"
#include "support/PdfWords.h"
#include "support/PtyHarness.h"
#include "support/TempFolder.h"

namespace leafturn::testing {
namespace {

using Format = DriverlessSandbox::Format;

// `count` lines, each different and marked at both ends: 79 columns, and 80 in the middle of each
// 60-line page, where the break after column 80 adds an empty printed line.
std::string lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    const std::size_t width = i % 60 == 30 ? 80 : 79;
    std::string line = "<" + std::to_string(i) + ">";
    line.resize(width - 1, static_cast<char>('a' + i % 26));
    text += line + "|\r\n";
  }
  return text;
}

// `count` lines of `text` repeated to `width` bytes each, numbered at the start.
std::string longLines(int count, std::size_t width) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    std::string line = "<" + std::to_string(i) + ">";
    while (line.size() < width) line += static_cast<char>('a' + (line.size() + i) % 26);
    text += line + "\r\n";
  }
  return text;
}

std::string repeated(const std::string& unit, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += unit;
  return text;
}

std::string trimmed(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  line.erase(0, line.find_first_not_of(' '));
  return line;
}

// A sheet's rows of bytes, its line ends taken off.
std::vector<std::string> rowsOf(const std::string& sheet) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (std::size_t end; (end = sheet.find("\r\n", start)) != std::string::npos; start = end + 2) {
    rows.push_back(sheet.substr(start, end - start));
  }
  if (start < sheet.size()) rows.push_back(sheet.substr(start));
  return rows;
}

// The rows that hold text, without the spaces around it: pdftotext keeps neither a page's
// leading empty rows nor the exact width of a run of spaces.
std::vector<std::string> textRows(const std::vector<std::string>& rows) {
  std::vector<std::string> text;
  for (const std::string& row : rows) {
    if (!trimmed(row).empty()) text.push_back(trimmed(row));
  }
  return text;
}

// The sheets a text printer ejects for a job's bytes: one at each form feed. The line end after
// the job's last form feed only moves the paper.
std::vector<std::string> sheetsOf(std::string job) {
  if (job.ends_with("\f\r\n")) job.resize(job.size() - 2);
  std::vector<std::string> sheets;
  std::size_t start = 0;
  for (std::size_t end; (end = job.find('\f', start)) != std::string::npos; start = end + 1) {
    sheets.push_back(job.substr(start, end - start));
  }
  if (start < job.size()) sheets.push_back(job.substr(start));
  return sheets;
}

// The characters of a raw sheet as they print: UTF-8 as it is, any other row as code page 437.
// A raw queue breaks a UTF-8 row after 80 bytes, so the sheet is tried whole first.
std::string charactersOf(const std::string& sheet) {
  std::string joined;
  for (const std::string& row : rowsOf(sheet)) joined += row;
  if (isValidUtf8(joined)) return joined;
  std::string text;
  for (const std::string& row : rowsOf(sheet)) {
    if (isValidUtf8(row)) {
      text += row;
    } else {
      appendCp437Text(row, text);
    }
  }
  return text;
}

// Text without its spaces and tabs: what a sheet shows, however its rows are broken.
std::string squeezed(const std::string& text) {
  std::string shown;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') shown.push_back(c);
  }
  return shown;
}

std::string joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// For failure messages: each sheet's rows.
std::string shown(const std::vector<std::vector<std::string>>& sheets) {
  std::string text;
  for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet) {
    text += "sheet " + std::to_string(sheet + 1) + ":\n";
    for (const std::string& row : sheets[sheet]) text += "  |" + row + "\n";
  }
  return text;
}

std::vector<std::vector<std::string>> rowsOfSheets(const std::vector<std::string>& sheets) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& sheet : sheets) rows.push_back(rowsOf(sheet));
  return rows;
}

// For failure messages: a PDF page's rows; a raster page, whether anything is printed on it.
std::vector<std::vector<std::string>> textOf(
    const std::vector<DriverlessSandbox::PrintedPage>& pages, Format format) {
  std::vector<std::vector<std::string>> sheets;
  for (const auto& page : pages) {
    if (format == Format::Pdf) {
      sheets.push_back(page.lines);
    } else {
      sheets.push_back({page.blank ? "(blank)" : "(marked)"});
    }
  }
  return sheets;
}

// Whether a PDF page's size ("595.276x841.89") is the media's, to a tenth of a point.
bool isSize(const std::string& size, const std::string& media) {
  const std::map<std::string, std::pair<double, double>> sizes{
      {"A4", {595.28, 841.89}}, {"Letter", {612, 792}}, {"Legal", {612, 1008}}};
  const auto [width, height] = sizes.at(media);
  const std::size_t by = size.find('x');
  if (by == std::string::npos) return false;
  return std::abs(std::stod(size.substr(0, by)) - width) < 0.1 &&
         std::abs(std::stod(size.substr(by + 1)) - height) < 0.1;
}

struct PrintingCase {
  const char* name;
  Format format;
  const char* media;
  bool twoSidedDefault;
  std::string file;  // the bytes of DOC.TXT
  std::vector<std::string> queueDefaults = {};
  const char* linesPerPage = "";  // the answer to the lines-a-page question; empty: 60
  // Whether the rows are those of the raw run: lines of code page 437 or ASCII, no tab. A UTF-8
  // line is broken by its characters here and by its bytes on a raw queue; a tab's columns
  // are laid out here.
  bool rowsAsRaw = true;
  std::vector<std::string> oddPassRows = {};  // rows, without the spaces around them, that the
                                              // odd pass must show whole
  // The file whose raw run has the sheets the pages must show, when it is not `file`: a
  // rendering queue ejects only at the program's own form feeds, a text printer at every one.
  std::string sameSheetsAs = {};
};

void PrintTo(const PrintingCase& c, std::ostream* out) {
  *out << c.name;
}

class DriverlessPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("PRINTER");
    ::unsetenv("LPDEST");
  }

  void start(const DriverlessSandbox::Options& options) {
    if (auto why = DriverlessSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    printer = std::make_unique<DriverlessSandbox>(options);
  }

  // Prints DOC.TXT whole, `linesPerPage` lines a page (empty: 60) with page numbers, answering
  // at the keyboard, on the default destination or on `queue`.
  void printDocument(const std::string& queue = "", const std::string& linesPerPage = "") {
    printDocumentWith(printer->environment(), queue, linesPerPage);
    ASSERT_TRUE(printer->waitUntilIdle());
  }

  void printDocumentWith(std::vector<std::string> environment, const std::string& queue,
                         const std::string& linesPerPage = "") {
    PtyOptions options;
    options.workingDirectory = folder.root().string();
    options.environment = std::move(environment);
    if (!queue.empty()) options.environment.push_back("PRINTER=" + queue);
    PtyHarness harness(options);
    ASSERT_TRUE(harness.answerAt(8, "     Do you want a directory listing (Y/n)?.:", "n"));
    ASSERT_TRUE(harness.answerAt(11, "     Drive:\\Path\\Filename.ext. <ENTER> exits:", "DOC.TXT"));
    ASSERT_TRUE(
        harness.answerAt(14, "     printed page. Default is 60............:", linesPerPage));
    ASSERT_TRUE(harness.answerAt(17, "     Do you want page numbers (Y/n).........:", "y"));
    ASSERT_TRUE(harness.answerAt(19, "     IS EVERYTHING OKAY (Y/n)...............:", ""));
    ASSERT_TRUE(harness.answerAt(9, "                             Press RETURN to Continue", ""));
    ASSERT_TRUE(harness.answerAt(11, "                           Press any <key> to continue", ""));
    ASSERT_TRUE(harness.answerAt(
        8, "                  Do you want to process another document(Y/n)?", "n"));
    ASSERT_TRUE(PtyHarness::exitedWith(harness.waitForExit(), 0)) << harness.screen().screenText();
  }

  std::string jobName(const std::string& pass) const {
    return "LEAFTURN " + folder.shownName() + "\\DOC.TXT " + pass + " pages";
  }

  TempFolder folder;
  std::unique_ptr<DriverlessSandbox> printer;
};

class DriverlessLayout : public DriverlessPrinting,
                         public ::testing::WithParamInterface<PrintingCase> {};

// Each pass is one job of the rendering queue, one PDF of the program's own pages, one program
// page per sheet side: the sheets a text printer (the raw queue beside it) ejects for the same
// run, each with the characters of its raw sheet.
TEST_P(DriverlessLayout, EachProgramPageIsOneSheetWithItsText) {
  const PrintingCase& c = GetParam();
  start({.format = c.format,
         .media = c.media,
         .twoSidedDefault = c.twoSidedDefault,
         .queueDefaults = c.queueDefaults});
  if (IsSkipped()) return;
  folder.write("DOC.TXT", c.sameSheetsAs.empty() ? c.file : c.sameSheetsAs);
  printDocument(CupsSandbox::kQueue, c.linesPerPage);
  folder.write("DOC.TXT", c.file);
  printDocument("", c.linesPerPage);
  if (HasFatalFailure()) return;

  const std::vector<std::string> raw = printer->rawJobs();
  ASSERT_EQ(raw.size(), 2u) << "a text printer gets one job per pass";
  const auto received = printer->receivedJobs();
  ASSERT_EQ(received.size(), raw.size());
  const auto scheduled = printer->scheduledJobs();
  ASSERT_EQ(scheduled.size(), 2 * raw.size());  // the raw run's jobs, then the rendered run's
  const char* passes[] = {"odd", "even"};
  std::vector<std::string> oddRows;
  for (std::size_t job = 0; job < received.size(); ++job) {
    SCOPED_TRACE(std::string(passes[job]) + " pages");
    EXPECT_EQ(scheduled[raw.size() + job].name, jobName(passes[job]));
    EXPECT_EQ(scheduled[raw.size() + job].state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(received[job].name, jobName(passes[job]));
    EXPECT_EQ(received[job].sides, "one-sided");
    const std::vector<std::string> expected = sheetsOf(raw[job]);
    const auto pages = DriverlessSandbox::printedPages(received[job].document);
    ASSERT_EQ(pages.size(), expected.size()) << "expected:\n"
                                             << shown(rowsOfSheets(expected)) << "printed:\n"
                                             << shown(textOf(pages, c.format));
    if (c.format != Format::Pdf) {
      EXPECT_EQ(received[job].format, "image/pwg-raster");
      for (std::size_t page = 0; page < pages.size(); ++page) {
        EXPECT_EQ(pages[page].blank, textRows(rowsOf(expected[page])).empty()) << "sheet " << page;
      }
      continue;
    }
    EXPECT_EQ(received[job].format, "application/pdf");
    EXPECT_EQ(received[job].pdfs, 1) << "a banner sheet or another document in the job";
    for (std::size_t page = 0; page < pages.size(); ++page) {
      SCOPED_TRACE("sheet " + std::to_string(page + 1));
      EXPECT_TRUE(isSize(pages[page].size, c.media)) << pages[page].size;
      EXPECT_EQ(squeezed(joined(pages[page].lines)), squeezed(charactersOf(expected[page])))
          << "printed:\n"
          << joined(pages[page].lines);
      if (c.rowsAsRaw) {
        EXPECT_EQ(textRows(pages[page].lines), textRows(rowsOf(expected[page])));
      }
      if (job == 0) {
        for (const std::string& row : textRows(pages[page].lines)) oddRows.push_back(row);
      }
    }
  }
  for (const std::string& row : c.oddPassRows) {
    EXPECT_NE(std::find(oddRows.begin(), oddRows.end(), row), oddRows.end())
        << "no row " << row << " in:\n"
        << joined(oddRows);
  }
}

// 150 lines end the odd pass after a partial page (the pass-end form feed ejects it) and the even
// pass after a full page (two form feeds: one empty sheet). 180 lines give the tallest page, 66
// printed lines: the empty line after a form feed, 61 for the 60 lines and the page-number block
// twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverlessLayout,
    ::testing::Values(PrintingCase{.name = "A4ThreePages",
                                   .format = Format::Pdf,
                                   .media = "A4",
                                   .twoSidedDefault = false,
                                   .file = lines(150)},
                      PrintingCase{.name = "LetterThreePages",
                                   .format = Format::Pdf,
                                   .media = "Letter",
                                   .twoSidedDefault = false,
                                   .file = lines(150)},
                      PrintingCase{.name = "A4ExactlyThreePages",
                                   .format = Format::Pdf,
                                   .media = "A4",
                                   .twoSidedDefault = false,
                                   .file = lines(180)},
                      PrintingCase{.name = "LetterExactlyThreePages",
                                   .format = Format::Pdf,
                                   .media = "Letter",
                                   .twoSidedDefault = false,
                                   .file = lines(180)},
                      PrintingCase{.name = "A4ExactlyTwoPages",
                                   .format = Format::Pdf,
                                   .media = "A4",
                                   .twoSidedDefault = false,
                                   .file = lines(120)},
                      PrintingCase{.name = "LetterExactlyTwoPages",
                                   .format = Format::Pdf,
                                   .media = "Letter",
                                   .twoSidedDefault = false,
                                   .file = lines(120)},
                      PrintingCase{.name = "A4OneLine",
                                   .format = Format::Pdf,
                                   .media = "A4",
                                   .twoSidedDefault = false,
                                   .file = lines(1)},
                      PrintingCase{.name = "LetterOneLine",
                                   .format = Format::Pdf,
                                   .media = "Letter",
                                   .twoSidedDefault = false,
                                   .file = lines(1)},
                      PrintingCase{.name = "A4EmptyFile",
                                   .format = Format::Pdf,
                                   .media = "A4",
                                   .twoSidedDefault = false,
                                   .file = ""},
                      PrintingCase{.name = "LetterEmptyFile",
                                   .format = Format::Pdf,
                                   .media = "Letter",
                                   .twoSidedDefault = false,
                                   .file = ""},
                      PrintingCase{.name = "TwoSidedDefaultQueue",
                                   .format = Format::Pdf,
                                   .media = "A4",
                                   .twoSidedDefault = true,
                                   .file = lines(150)},
                      // A queue's banner or n-up default adds no sheet
                      // to a pass and merges none of its pages.
                      PrintingCase{.name = "BannerDefaultQueue",
                                   .format = Format::Pdf,
                                   .media = "A4",
                                   .twoSidedDefault = false,
                                   .file = lines(150),
                                   .queueDefaults = {"job-sheets-default="
                                                     "standard,none"}},
                      PrintingCase{.name = "TwoUpDefaultQueue",
                                   .format = Format::Pdf,
                                   .media = "A4",
                                   .twoSidedDefault = false,
                                   .file = lines(150),
                                   .queueDefaults = {"number-up-default=2"}},
                      PrintingCase{.name = "LegalThreePages",
                                   .format = Format::Pdf,
                                   .media = "Legal",
                                   .twoSidedDefault = false,
                                   .file = lines(150)},
                      // Paragraphs of 400 characters, 20 lines a page:
                      // 101 printed lines and more, each page drawn
                      // smaller on its one side; the stacks pair up.
                      PrintingCase{.name = "LinesOf400CharactersAt20APage",
                                   .format = Format::Pdf,
                                   .media = "A4",
                                   .twoSidedDefault = false,
                                   .file = longLines(60, 400),
                                   .linesPerPage = "20"},
                      PrintingCase{.name = "ExactlyEightyColumnLines",
                                   .format = Format::Pdf,
                                   .media = "Letter",
                                   .twoSidedDefault = false,
                                   .file = longLines(40, 80),
                                   .oddPassRows = {longLines(1, 80).substr(0, 80)}},
                      // A tab never wraps by itself; the text after it
                      // goes to the next printed line, never lost.
                      PrintingCase{.name = "ElevenTabsThenText",
                                   .format = Format::Pdf,
                                   .media = "A4",
                                   .twoSidedDefault = false,
                                   .file = repeated("\t", 11) + "END-AFTER-TABS\r\n"
                                                                "col\tumns\tof\tdata\tin\ta\ttable"
                                                                "\tof\tvery\tmany\tfields\r\n",
                                   .rowsAsRaw = false,
                                   .oddPassRows = {"END-AFTER-TABS", "fields"}},
                      PrintingCase{.name = "CyrillicLinesOf60Letters",
                                   .format = Format::Pdf,
                                   .media = "A4",
                                   .twoSidedDefault = false,
                                   .file = repeated(repeated("Жизнь", 12) + "\r\n", 10),
                                   .rowsAsRaw = false,
                                   .oddPassRows = {repeated("Жизнь", 12)}},
                      PrintingCase{.name = "UmlautLinesOf80Characters",
                                   .format = Format::Pdf,
                                   .media = "A4",
                                   .twoSidedDefault = false,
                                   .file = repeated(repeated("über ", 16) + "\r\n", 10),
                                   .rowsAsRaw = false,
                                   .oddPassRows = {trimmed(repeated("über ", 16))}},
                      // 45 wide characters: 40 fill the 80 columns.
                      PrintingCase{.name = "EastAsianWideCharacters",
                                   .format = Format::Pdf,
                                   .media = "A4",
                                   .twoSidedDefault = false,
                                   .file = repeated(repeated("漢", 45) + "\r\n", 3),
                                   .rowsAsRaw = false,
                                   .oddPassRows = {repeated("漢", 40), repeated("漢", 5)}},
                      PrintingCase{.name = "CodePage437Banner",
                                   .format = Format::Pdf,
                                   .media = "A4",
                                   .twoSidedDefault = false,
                                   .file = "\xC9" + repeated("\xCD", 20) +
                                           "\xBB\r\n\xBA LEAFTURN \x82t\x82"
                                           "      \xBA\r\n\xC8" +
                                           repeated("\xCD", 20) + "\xBC\r\n\xB0\xB1\xB2\xDB\r\n",
                                   .rowsAsRaw = false,
                                   .oddPassRows = {"╔" + repeated("═", 20) + "╗",
                                                   "╚" + repeated("═", 20) + "╝", "░▒▓█"}},
                      // Bad input prints whole, a sheet side per page:
                      // a line of form feeds prints as an empty one.
                      PrintingCase{.name = "NothingButFormFeeds",
                                   .format = Format::Pdf,
                                   .media = "A4",
                                   .twoSidedDefault = false,
                                   .file = repeated("\f", 7),
                                   .sameSheetsAs = "\r\n"},
                      PrintingCase{.name = "InvalidUtf8InTheMiddleOfALine",
                                   .format = Format::Pdf,
                                   .media = "A4",
                                   .twoSidedDefault = false,
                                   .file = "Caf\xC3\xA9 \xC3\x28 broken caf\xC3\xA9\r\n" + lines(3),
                                   .rowsAsRaw = false,
                                   .oddPassRows = {"Caf├⌐ ├( broken caf├⌐"}},
                      PrintingCase{.name = "PwgRasterPrinter",
                                   .format = Format::PwgRaster,
                                   .media = "Letter",
                                   .twoSidedDefault = false,
                                   .file = lines(150)}),
    CaseNamed());

// A queue with a driver (a PPD) gets the same PDF as a driverless one, on the PPD's default
// A4: the raw run's sheets, each with its rows.
TEST_F(DriverlessPrinting, AQueueWithADriverGetsTheProgramsPages) {
  if (auto why = DriverlessSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  CupsSandbox cups;
  cups.addTextQueue();
  folder.write("DOC.TXT", lines(150));
  printDocumentWith(cups.environment(), CupsSandbox::kQueue);
  printDocumentWith(cups.environment(), CupsSandbox::kTextQueue);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(cups.waitUntilIdle());

  const std::vector<std::string> raw = cups.capturedJobs();
  const std::vector<std::string> rendered = cups.capturedJobs(CupsSandbox::kTextQueue);
  ASSERT_EQ(raw.size(), 2u);
  ASSERT_EQ(rendered.size(), 2u);
  for (std::size_t job = 0; job < raw.size(); ++job) {
    SCOPED_TRACE("job " + std::to_string(job + 1));
    const std::string document = folder.path("job.pdf").string();
    folder.write("job.pdf", rendered[job]);
    const auto pages = DriverlessSandbox::printedPages(document);
    const std::vector<std::string> expected = sheetsOf(raw[job]);
    ASSERT_EQ(pages.size(), expected.size());
    for (std::size_t page = 0; page < pages.size(); ++page) {
      EXPECT_TRUE(isSize(pages[page].size, "A4")) << pages[page].size;
      EXPECT_EQ(textRows(pages[page].lines), textRows(rowsOf(expected[page])));
    }
  }
}

// Answers piped in wait for nothing, yet each pass is still a job of its own.
TEST_F(DriverlessPrinting, PipedAnswersStillGiveOneNamedJobPerPass) {
  start({});
  if (IsSkipped()) return;
  folder.write("DOC.TXT", lines(150));
  folder.write("answers.txt", "n\nDOC.TXT\n\ny\n\n\n\nn\n");
  PtyOptions options;
  options.workingDirectory = folder.root().string();
  options.environment = printer->environment();
  folder.write("run.sh", "#!/bin/sh\nexec '" + options.binary + "' < answers.txt\n");
  std::filesystem::permissions(folder.path("run.sh"), std::filesystem::perms::owner_all);
  options.binary = folder.path("run.sh").string();
  PtyHarness harness(options);
  ASSERT_TRUE(PtyHarness::exitedWith(harness.waitForExit(), 0)) << harness.screen().screenText();
  ASSERT_TRUE(printer->waitUntilIdle());

  const auto received = printer->receivedJobs();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].name, jobName("odd"));
  EXPECT_EQ(received[1].name, jobName("even"));
  EXPECT_EQ(DriverlessSandbox::printedPages(received[0].document).size(), 2u);  // pages 1 and 3
  EXPECT_EQ(DriverlessSandbox::printedPages(received[1].document).size(), 2u);  // 2, empty sheet
}

// The numbers of the file's lines ("<N>" at their starts) that a page's rows show, in order.
std::vector<int> lineNumbersOn(const DriverlessSandbox::PrintedPage& page) {
  std::vector<int> numbers;
  for (const std::string& row : page.lines) {
    const std::string text = trimmed(row);
    if (text.starts_with("<")) numbers.push_back(std::stoi(text.substr(1)));
  }
  return numbers;
}

std::vector<int> numbersFrom(int first, int last) {
  std::vector<int> numbers;
  for (int n = first; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

using Sheets = std::vector<DriverlessSandbox::PrintedPage>;

// Reads the sheets of the two passes' rendered jobs into `odd` and `even`: three sheets (pages 1
// and 3 and the empty one of the pass-end form feed) and two (page 2 and the empty one).
::testing::AssertionResult threeSheetsAndTwo(const DriverlessSandbox& printer, Sheets& odd,
                                             Sheets& even) {
  const auto received = printer.receivedJobs();
  if (received.size() != 2u) {
    return ::testing::AssertionFailure() << received.size() << " rendered jobs, not 2";
  }
  odd = DriverlessSandbox::printedPages(received[0].document);
  even = DriverlessSandbox::printedPages(received[1].document);
  if (odd.size() != 3u) {
    return ::testing::AssertionFailure() << odd.size() << " odd sheets, not 3:\n"
                                         << shown(textOf(odd, Format::Pdf));
  }
  if (even.size() != 2u) {
    return ::testing::AssertionFailure() << even.size() << " even sheets, not 2:\n"
                                         << shown(textOf(even, Format::Pdf));
  }
  return ::testing::AssertionSuccess();
}

// A form feed or vertical tab inside a line, 20 lines a page: each program page stays on its
// one sheet side, the rest of such a line on the next printed line, so the odd pass's sheets
// (pages 1 and 3, then the empty sheet of the pass-end form feed) and the even pass's (page 2,
// the empty sheet) pair up as for a file without them.
TEST_F(DriverlessPrinting, FormFeedsInsideLinesKeepEachPageOnItsSheet) {
  start({});
  if (IsSkipped()) return;
  std::string file;
  for (int i = 1; i <= 60; ++i) {
    std::string line = "<" + std::to_string(i) + ">";
    if (i == 10) line += "before\fafter-the-form-feed";
    if (i == 30) line += "ends-in-a-form-feed\f";
    if (i == 50) line += "before\vafter-the-vertical-tab";
    file += line + "\r\n";
  }
  folder.write("DOC.TXT", file);
  printDocument("", "20");
  if (HasFatalFailure()) return;

  Sheets odd, even;
  ASSERT_TRUE(threeSheetsAndTwo(*printer, odd, even));
  EXPECT_EQ(lineNumbersOn(odd[0]), numbersFrom(1, 20));
  EXPECT_EQ(lineNumbersOn(odd[1]), numbersFrom(41, 60));
  EXPECT_EQ(lineNumbersOn(even[0]), numbersFrom(21, 40));
  EXPECT_TRUE(textRows(odd[2].lines).empty());
  EXPECT_TRUE(textRows(even[1].lines).empty());
  const auto rows = [](const DriverlessSandbox::PrintedPage& page) { return textRows(page.lines); };
  const auto has = [](const std::vector<std::string>& shown, const std::string& row) {
    return std::find(shown.begin(), shown.end(), row) != shown.end();
  };
  EXPECT_TRUE(has(rows(odd[0]), "<10>before")) << joined(rows(odd[0]));
  EXPECT_TRUE(has(rows(odd[0]), "after-the-form-feed")) << joined(rows(odd[0]));
  EXPECT_TRUE(has(rows(even[0]), "<30>ends-in-a-form-feed")) << joined(rows(even[0]));
  EXPECT_TRUE(has(rows(odd[1]), "<50>before")) << joined(rows(odd[1]));
  EXPECT_TRUE(has(rows(odd[1]), "after-the-vertical-tab")) << joined(rows(odd[1]));
}

// Lines that hold only a form feed (the page breaks of many sources), 20 lines a page: such a
// line prints as an empty one and each program page stays on its one sheet side, so the stacks
// pair up as for a file without them (pages 1 and 3 and the empty sheet of the pass-end form
// feed, then page 2 and the empty sheet). The raw queue gets the same bytes as ever, on which a
// text printer ejects at every form feed.
TEST_F(DriverlessPrinting, LinesHoldingOnlyAFormFeedKeepEachPageOnItsSheet) {
  start({});
  if (IsSkipped()) return;
  std::string file;
  for (int i = 1; i <= 60; ++i) {
    file += (i == 10 || i == 30 ? "\f" : "<" + std::to_string(i) + ">") + "\r\n";
  }
  folder.write("DOC.TXT", file);
  printDocument(CupsSandbox::kQueue, "20");
  printDocument("", "20");
  if (HasFatalFailure()) return;

  const std::vector<std::string> raw = printer->rawJobs();
  ASSERT_EQ(raw.size(), 2u);
  EXPECT_NE(raw[0].find("<9>\r\n\f\r\n<11>\r\n"), std::string::npos);
  EXPECT_NE(raw[1].find("<29>\r\n\f\r\n<31>\r\n"), std::string::npos);
  EXPECT_EQ(sheetsOf(raw[0]).size(), 4u);
  EXPECT_EQ(sheetsOf(raw[1]).size(), 3u);
  Sheets odd, even;
  ASSERT_TRUE(threeSheetsAndTwo(*printer, odd, even));
  std::vector<int> page1 = numbersFrom(1, 20);
  page1.erase(page1.begin() + 9);
  std::vector<int> page2 = numbersFrom(21, 40);
  page2.erase(page2.begin() + 9);
  EXPECT_EQ(lineNumbersOn(odd[0]), page1);
  EXPECT_EQ(lineNumbersOn(odd[1]), numbersFrom(41, 60));
  EXPECT_EQ(lineNumbersOn(even[0]), page2);
  EXPECT_TRUE(textRows(odd[2].lines).empty());
  EXPECT_TRUE(textRows(even[1].lines).empty());
}

// Each word on a page of a PDF (the first box of each text), as pdftotext's word boxes give
// them.
std::map<std::string, PdfWord> wordBoxes(const std::string& document, int page) {
  std::map<std::string, PdfWord> words;
  for (const PdfWord& word : pdfWords(document, page)) words.try_emplace(word.text, word);
  return words;
}

class DriverlessTextBlock : public DriverlessPrinting,
                            public ::testing::WithParamInterface<std::string> {};

// The 80 columns stand in the middle of the sheet's width on both passes, so that on a turned
// sheet the back's text block lies right behind the front's; the top margin is half an inch.
TEST_P(DriverlessTextBlock, StandsInTheMiddleOfBothSidesOfTheSheet) {
  const std::string& media = GetParam();
  start({.media = media});
  if (IsSkipped()) return;
  const std::string row = "L" + std::string(77, ' ') + "R\r\n";
  folder.write("DOC.TXT", row + row);
  printDocument("", "1");
  if (HasFatalFailure()) return;

  const double width = media == "Letter" ? 612 : 595.28;
  const double left = (width - 480) / 2;
  const auto received = printer->receivedJobs();
  ASSERT_EQ(received.size(), 2u);
  for (const auto& job : received) {
    SCOPED_TRACE(job.name);
    auto words = wordBoxes(job.document, 1);
    ASSERT_EQ(words.count("L"), 1u);
    ASSERT_EQ(words.count("R"), 1u);
    EXPECT_NEAR(words["L"].left, left, 0.5);
    EXPECT_NEAR(words["R"].left, left + 78 * 6, 0.5);
    EXPECT_NEAR(words["L"].top, 36, 1.5);
  }
}

INSTANTIATE_TEST_SUITE_P(Media, DriverlessTextBlock, ::testing::Values("A4", "Letter"),
                         [](const auto& media) { return media.param; });

// A page of 20 lines of 400 characters, 122 printed lines on A4 (each line five full rows and
// the empty one after the break, then the page-number block), where 74 fit: its rows keep the
// full width of the 80 columns, and its lines come exactly as close, and its type is exactly
// as low, as the page's height needs, never lower.
TEST_F(DriverlessPrinting, ACrowdedPageKeepsTheWidthOfItsColumns) {
  start({});
  if (IsSkipped()) return;
  folder.write("DOC.TXT", longLines(60, 400));
  printDocument("", "20");
  if (HasFatalFailure()) return;

  const auto received = printer->receivedJobs();
  ASSERT_EQ(received.size(), 2u);
  auto words = wordBoxes(received[0].document, 1);
  // The second and third rows of the first line: words of their own, with no sign that
  // pdftotext's boxes would spell as HTML.
  const std::string second = longLines(1, 400).substr(80, 80);
  const std::string third = longLines(1, 400).substr(160, 80);
  ASSERT_EQ(words.count(second), 1u);
  ASSERT_EQ(words.count(third), 1u);
  const double left = (595.28 - 480) / 2;
  EXPECT_NEAR(words[second].left, left, 0.5);
  EXPECT_NEAR(words[second].right, left + 480, 0.5);
  const double squeeze = (841.89 - 72) / 122 / (72.0 / 7);
  EXPECT_NEAR(words[third].top - words[second].top, 72.0 / 7 * squeeze, 0.01);
  // The normal size's word box is the face's ascent and descent at 9.97 points, 11.59 high.
  const double normalHeight = 11.59;
  EXPECT_NEAR((words[second].bottom - words[second].top) / normalHeight, squeeze, 0.02);
}

// Code page 437 lines and UTF-8 lines print as the characters they are, a UTF-8 character cut by
// the break after column 80 whole before the break.
TEST_F(DriverlessPrinting, CodePage437AndUtf8LinesPrintAsTheirCharacters) {
  start({});
  if (IsSkipped()) return;
  const std::string cut = std::string(79, 'x') + "\xC3\xA9" + "tail";
  folder.write("DOC.TXT",
               "\xC9\xCD\xCD\xCB\xCD\xCD\xBB\r\n"      // ╔══╦══╗
               "\xBA\x20\x82\x85\x20\xB3\xB0\xDB\r\n"  // ║ éà │░█
               "\xBA  \xCD\xBB\r\n"                    // ║  ═╗, ═╗ alone reads as UTF-8
               "Caf\xC3\xA9 d\xC3\xA9j\xC3\xA0 na\xC3\xAFve\r\n"
               "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n" +
                   cut + "\r\n");
  printDocument();
  if (HasFatalFailure()) return;

  const auto received = printer->receivedJobs();
  ASSERT_EQ(received.size(), 2u);
  const auto pages = DriverlessSandbox::printedPages(received[0].document);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_GE(pages[0].lines.size(), 7u);
  EXPECT_EQ(pages[0].lines[0], "╔══╦══╗");
  EXPECT_EQ(pages[0].lines[1], "║ éà │░█");
  EXPECT_EQ(pages[0].lines[2], "║  ═╗");
  EXPECT_EQ(pages[0].lines[3], "Café déjà naïve");
  EXPECT_EQ(pages[0].lines[4], "Привет");
  EXPECT_EQ(pages[0].lines[5], std::string(79, 'x') + "é");
  EXPECT_EQ(pages[0].lines[6], "tail");
}

// The rows of a PDF page without the marks pdftotext puts around right-to-left text and without
// their spaces: what the text layer holds, however pdftotext lays it out.
std::vector<std::string> squeezedRows(const std::vector<std::string>& rows) {
  std::vector<std::string> text;
  for (std::string row : rows) {
    for (const char* mark : {"\u202A", "\u202B", "\u202C", "\u200E", "\u200F"}) {
      for (std::size_t at; (at = row.find(mark)) != std::string::npos;) {
        row.erase(at, std::string(mark).size());
      }
    }
    if (!squeezed(row).empty()) text.push_back(squeezed(row));
  }
  return text;
}

// The rows of the odd pass's first page of DOC.TXT on the rendering queue.
class DriverlessText : public DriverlessPrinting {
 protected:
  std::vector<std::string> printedRows(const std::string& file) {
    start({});
    if (IsSkipped()) return {};
    folder.write("DOC.TXT", file);
    printDocument();
    if (HasFatalFailure()) return {};
    const auto received = printer->receivedJobs();
    EXPECT_EQ(received.size(), 2u);
    if (received.empty()) return {};
    const auto pages = DriverlessSandbox::printedPages(received[0].document);
    EXPECT_EQ(pages.size(), 1u);
    return pages.empty() ? std::vector<std::string>{} : squeezedRows(pages[0].lines);
  }
};

// A man page formatted for a printer (`MAN_KEEP_FORMATTING=1 man ls`): its bold headings and
// underlined words copy as their letters, its accents struck over letters as accented letters.
TEST_F(DriverlessText, ManPageBoldAndUnderlineCopyAsTheirLetters) {
  const std::vector<std::string> rows = printedRows(
      overstruckBold("NAME") + "\r\n       ls - list directory contents\r\n\r\n" +
      overstruckBold("SYNOPSIS") + "\r\n       " + overstruckBold("ls") + " [" +
      overstruckUnderlined("OPTION") + "]... [" + overstruckUnderlined("FILE") + "]...\r\n\r\n" +
      overstruckBold("DESCRIPTION") + "\r\n       " + overstruckBold("-a") + ", " +
      overstruckBold("--all") + "\r\n       caf" + "e\b'" + " na" + "i\b\"" + "ve\r\n");
  if (IsSkipped() || HasFailure()) return;
  for (const std::string expected :
       {"NAME", "ls-listdirectorycontents", "SYNOPSIS", "ls[OPTION]...[FILE]...", "DESCRIPTION",
        "-a,--all", "caf\u00E9na\u00EFve"}) {
    EXPECT_NE(std::ranges::find(rows, expected), rows.end()) << "no row " << expected << " in:\n"
                                                             << joined(rows);
  }
}

// Any valid UTF-8 prints on a rendering queue: each code point's row comes back with the
// character (a noncharacter as U+FFFD, which is all a PDF's text can hold) and what follows it.
TEST_F(DriverlessText, EveryCodePointPrints) {
  struct Row {
    const char* name;
    char32_t character;
    bool noncharacter = false;
  };
  const std::vector<Row> table = {
      {"U+FDD0", U'\uFDD0', true},
      {"U+FDEF", U'\uFDEF', true},
      {"U+FFFE", U'\uFFFE', true},
      {"U+FFFF", U'\uFFFF', true},
      {"U+1FFFE", U'\U0001FFFE', true},
      {"U+2FFFF", U'\U0002FFFF', true},
      {"U+10FFFE", U'\U0010FFFE', true},
      {"U+10FFFF", U'\U0010FFFF', true},
      {"U+FFFD", U'\uFFFD'},
      {"U+0378 unassigned", U'\u0378'},
      {"U+E000 private use", U'\uE000'},
      {"U+1F680 no font has it", U'\U0001F680'},
      {"U+2A6D6 plane 2", U'\U0002A6D6'},
      {"U+3FFFD plane 3", U'\U0003FFFD'},
      {"U+F0000 plane 15", U'\U000F0000'},
      {"U+10FFFD plane 16", U'\U0010FFFD'},
  };
  std::string file;
  for (const Row& row : table) {
    file += "[";
    appendUtf8(row.character, file);
    file += "] end\r\n";
  }
  const std::vector<std::string> rows = printedRows(file);
  if (IsSkipped() || HasFailure()) return;
  ASSERT_GE(rows.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    std::string expected = "[";
    appendUtf8(table[i].noncharacter ? U'\uFFFD' : table[i].character, expected);
    EXPECT_EQ(rows[i], expected + "]end") << table[i].name;
  }
}

// Right-to-left lines read in logical order from the text layer, Hebrew and Arabic alike, and
// a left-to-right line around a right-to-left word keeps its words.
TEST_F(DriverlessText, RightToLeftLinesReadInLogicalOrder) {
  const std::vector<std::string> rows = printedRows(
      "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\r\n"
      "\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\r\n"
      "say \u05E9\u05DC\u05D5\u05DD twice\r\n");
  if (IsSkipped() || HasFailure()) return;
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], "\u05E9\u05DC\u05D5\u05DD\u05E2\u05D5\u05DC\u05DD");
  EXPECT_EQ(rows[1], "\u0645\u0631\u062D\u0628\u0627\u0628\u0643");
  EXPECT_EQ(rows[2], "say\u05E9\u05DC\u05D5\u05DDtwice");
}

}  // namespace
}  // namespace leafturn::testing
