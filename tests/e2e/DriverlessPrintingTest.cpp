#include <cups/ipp.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "support/DriverlessSandbox.h"
#include "support/PtyHarness.h"
#include "support/TempFolder.h"

namespace leafturn::testing {
namespace {

using Format = DriverlessSandbox::Format;
using Sheets = std::vector<std::vector<std::string>>;

const std::string kA4 = "595.28x841.89";
const std::string kLetter = "612x792";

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

std::string trimmedRight(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::vector<std::string> linesOf(const std::string& sheet) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (std::size_t end; (end = sheet.find("\r\n", start)) != std::string::npos; start = end + 2) {
    rows.push_back(trimmedRight(sheet.substr(start, end - start)));
  }
  if (start < sheet.size()) rows.push_back(trimmedRight(sheet.substr(start)));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// The sheets a text printer ejects for a job's bytes: one at each form feed. The line end after
// the job's last form feed only moves the paper.
Sheets sheetsOf(std::string job) {
  if (job.ends_with("\f\r\n")) job.resize(job.size() - 2);
  Sheets sheets;
  std::size_t start = 0;
  for (std::size_t end; (end = job.find('\f', start)) != std::string::npos; start = end + 1) {
    sheets.push_back(linesOf(job.substr(start, end - start)));
  }
  if (start < job.size()) sheets.push_back(linesOf(job.substr(start)));
  return sheets;
}

// For failure messages: each sheet's rows.
std::string shown(const Sheets& sheets) {
  std::string text;
  for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet) {
    text += "sheet " + std::to_string(sheet + 1) + ":\n";
    for (const std::string& row : sheets[sheet]) text += "  |" + row + "\n";
  }
  return text;
}

// For failure messages: a PDF page's rows; a raster page, whether anything is printed on it.
Sheets textOf(const std::vector<DriverlessSandbox::PrintedPage>& pages, Format format) {
  Sheets sheets;
  for (const auto& page : pages) {
    if (format == Format::Pdf) {
      sheets.push_back(page.lines);
    } else {
      sheets.push_back({page.blank ? "(blank)" : "(marked)"});
    }
  }
  return sheets;
}

struct PrintingCase {
  const char* name;
  Format format;
  const char* media;
  bool twoSidedDefault;
  std::string file;  // the bytes of DOC.TXT
  std::vector<std::string> queueDefaults = {};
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

  // Prints DOC.TXT whole, 60 lines a page with page numbers, answering at the keyboard, on the
  // default destination or on `queue`.
  void printDocument(const std::string& queue = "") {
    PtyOptions options;
    options.workingDirectory = folder.root().string();
    options.environment = printer->environment();
    if (!queue.empty()) options.environment.push_back("PRINTER=" + queue);
    PtyHarness harness(options);
    ASSERT_TRUE(harness.answerAt(8, "     Do you want a directory listing (Y/n)?.:", "n"));
    ASSERT_TRUE(harness.answerAt(11, "     Drive:\\Path\\Filename.ext. <ENTER> exits:", "DOC.TXT"));
    ASSERT_TRUE(harness.answerAt(14, "     printed page. Default is 60............:", ""));
    ASSERT_TRUE(harness.answerAt(17, "     Do you want page numbers (Y/n).........:", "y"));
    ASSERT_TRUE(harness.answerAt(19, "     IS EVERYTHING OKAY (Y/n)...............:", ""));
    ASSERT_TRUE(harness.answerAt(9, "                             Press RETURN to Continue", ""));
    ASSERT_TRUE(harness.answerAt(11, "                           Press any <key> to continue", ""));
    ASSERT_TRUE(harness.answerAt(
        8, "                  Do you want to process another document(Y/n)?", "n"));
    ASSERT_TRUE(PtyHarness::exitedWith(harness.waitForExit(), 0)) << harness.screen().screenText();
    ASSERT_TRUE(printer->waitUntilIdle());
  }

  std::string jobName(const std::string& pass) const {
    return "LEAFTURN " + folder.shownName() + "\\DOC.TXT " + pass + " pages";
  }

  TempFolder folder;
  std::unique_ptr<DriverlessSandbox> printer;
};

class DriverlessLayout : public DriverlessPrinting,
                         public ::testing::WithParamInterface<PrintingCase> {};

// Each pass is one job of the rendering queue, printed one program page per sheet side, with the
// text of the sheets a text printer (the raw queue beside it) would eject for the same run.
TEST_P(DriverlessLayout, EachProgramPageIsOneSheetWithItsText) {
  const PrintingCase& c = GetParam();
  start({.format = c.format,
         .media = c.media,
         .twoSidedDefault = c.twoSidedDefault,
         .queueDefaults = c.queueDefaults});
  if (IsSkipped()) return;
  folder.write("DOC.TXT", c.file);
  printDocument(CupsSandbox::kQueue);
  printDocument();
  if (HasFatalFailure()) return;

  const std::vector<std::string> raw = printer->rawJobs();
  ASSERT_EQ(raw.size(), 2u) << "a text printer gets one job per pass";
  const auto received = printer->receivedJobs();
  ASSERT_EQ(received.size(), raw.size());
  const auto scheduled = printer->scheduledJobs();
  ASSERT_EQ(scheduled.size(), 2 * raw.size());  // the raw run's jobs, then the rendered run's
  const char* passes[] = {"odd", "even"};
  for (std::size_t job = 0; job < received.size(); ++job) {
    SCOPED_TRACE(std::string(passes[job]) + " pages");
    EXPECT_EQ(scheduled[raw.size() + job].name, jobName(passes[job]));
    EXPECT_EQ(scheduled[raw.size() + job].state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(received[job].name, jobName(passes[job]));
    EXPECT_EQ(received[job].sides, "one-sided");
    if (c.format == Format::Pdf) {
      EXPECT_EQ(received[job].pdfs, 1) << "a banner sheet or another document in the job";
    }
    const Sheets expected = sheetsOf(raw[job]);
    const auto pages = DriverlessSandbox::printedPages(received[job].document);
    ASSERT_EQ(pages.size(), expected.size()) << "expected:\n"
                                             << shown(expected) << "printed:\n"
                                             << shown(textOf(pages, c.format));
    for (std::size_t page = 0; page < pages.size(); ++page) {
      SCOPED_TRACE("sheet " + std::to_string(page + 1));
      if (c.format == Format::Pdf) {
        EXPECT_EQ(received[job].format, "application/pdf");
        EXPECT_EQ(pages[page].size, std::string(c.media) == "A4" ? kA4 : kLetter);
        EXPECT_EQ(pages[page].lines, expected[page]);
      } else {
        EXPECT_EQ(received[job].format, "image/pwg-raster");
        EXPECT_EQ(pages[page].blank, expected[page].empty());
      }
    }
  }
}

// 150 lines end the odd pass after a partial page (the pass-end form feed ejects it) and the even
// pass after a full page (two form feeds: one empty sheet). 180 lines give the tallest page, 66
// printed lines: the empty line after a form feed, 61 for the 60 lines and the page-number block
// twice.
INSTANTIATE_TEST_SUITE_P(Cases, DriverlessLayout,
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
                                           PrintingCase{.name = "PwgRasterPrinter",
                                                        .format = Format::PwgRaster,
                                                        .media = "Letter",
                                                        .twoSidedDefault = false,
                                                        .file = lines(150)}),
                         CaseNamed());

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

}  // namespace
}  // namespace leafturn::testing
