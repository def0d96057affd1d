#include "host/pages/PdfTextPrinter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/pages/CharacterColumns.h"
#include "support/CaseName.h"
#include "support/CommandOutput.h"
#include "support/PdfWords.h"

namespace leafturn::host {
namespace {

using testing::CaseNamed;
using testing::commandOutput;
using testing::PdfWord;
using testing::pdfWords;

// Width and height in points, 72 to the inch: A4's 210 mm is 210 / 25.4 * 72 = 595.28. The
// expected line counts and scales further down are worked out from these figures, so changing one
// means reworking its cases.
constexpr MediaSize kA4{595.28, 841.89};
constexpr MediaSize kLetter{612, 792};
constexpr MediaSize kLegal{612, 1008};
constexpr MediaSize kA5{419.53, 595.28};

std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The lines of `count` lines "line N" as the channel sends them.
std::string numberedLines(int count) {
  std::string out;
  // Each line reads back as two words, "line" and its number. The size tests rely on that: the
  // last word of a page stands on its last line, and the first "line" on the first numbered one.
  for (int i = 1; i <= count; ++i) out += "line " + std::to_string(i) + "\r\n";
  return out;
}

// A document read back with poppler's tools from a file of its own.
class PrintedDocument {
 public:
  explicit PrintedDocument(const std::string& pdf) {
    char name[] = "/tmp/leafturn-pages-XXXXXX";
    const int fd = mkstemp(name);
    // `mkstemp` writes the chosen name over the X's in `name`, so the path can only be copied
    // after the call.
    path_ = name;
    ::close(fd);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a tool opens it.
    std::ofstream(path_, std::ios::binary) << pdf;
  }
  ~PrintedDocument() { std::remove(path_.c_str()); }

  // A missing field comes back as "0", so a document pdfinfo cannot read counts as zero pages and
  // fails a comparison instead of throwing from `stoi`.
  int pages() const { return std::stoi(infoField("Pages:")); }
  // The page's size in points, as "W x H".
  std::pair<double, double> pageSize() const {
    // The value reads like "595.28 x 841.89 pts (A4)": the "x" is taken into `by` and whatever
    // follows the height is left unread. With the "0" of a missing field both sides stay 0.
    std::istringstream size(infoField("Page size:"));
    double width = 0, height = 0;
    std::string by;
    size >> width >> by >> height;
    return {width, height};
  }
  // The page's text in the order it was drawn, a line of it for each printed line: as a copy
  // from a viewer reads it, whatever the shape of its glyphs.
  std::vector<std::string> textLines(int page) const {
    // The same number as first and last page limits the output to that page, and the closing "-"
    // sends it to standard output.
    std::istringstream text(commandOutput("pdftotext -raw -f " + std::to_string(page) + " -l " +
                                          std::to_string(page) + " " + path_ + " -"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
      // pdftotext ends a page with a form feed, which `getline` delivers as a line of its own.
      // Stripped, it is empty and dropped below, so the size of the result is the number of
      // printed lines that hold text.
      if (!line.empty() && line.back() == '\f') line.pop_back();
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }
  // The page's text laid out, its lines without trailing blanks and with no empty line at the
  // end.
  std::vector<std::string> pageLines(int page) const {
    std::istringstream text(commandOutput("pdftotext -layout -f " + std::to_string(page) + " -l " +
                                          std::to_string(page) + " " + path_ + " -"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
      if (!line.empty() && line.back() == '\f') line.pop_back();
      while (!line.empty() && line.back() == ' ') line.pop_back();
      // Empty lines are kept here, unlike in `textLines`, because a blank line between two others
      // is part of what the page cases expect. Those at the end are removed after the loop, once
      // it is known that nothing follows them.
      lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }
  // The text of a band across a page, `height` points high from `top`: pdftotext reads at most
  // 50000 characters of a page at a time.
  std::string bandText(int page, int top, int height) const {
    // At 72 dots an inch a pixel is a point, so `top` and `height` go to the tool unchanged. The
    // width of 10000 exceeds that of the media used here, so the band runs across the whole page.
    return commandOutput("pdftotext -r 72 -x 0 -y " + std::to_string(top) + " -W 10000 -H " +
                         std::to_string(height) + " -f " + std::to_string(page) + " -l " +
                         std::to_string(page) + " " + path_ + " -");
  }
  // Each word of a page with its box, in points.
  std::vector<PdfWord> words(int page) const { return pdfWords(path_, page); }

 private:
  // Takes the rest of the line after the first occurrence of `field`, without the blanks that
  // align pdfinfo's columns: "Pages:     2" gives "2".
  std::string infoField(const std::string& field) const {
    const std::string info = commandOutput("pdfinfo " + path_);
    const std::size_t at = info.find(field);
    if (at == std::string::npos) return "0";
    const std::size_t value = info.find_first_not_of(' ', at + field.size());
    return info.substr(value, info.find('\n', value) - value);
  }
  std::string path_;
};

struct Run {
  std::string bytes;
  TextEncoding encoding = TextEncoding::Utf8;
  bool pageEnd = false;  // a page end is marked before the run
};

// The whole document of the runs, or "" when printing it failed.
std::string render(const std::vector<Run>& runs, MediaSize media = kA4,
                   PageEnds pageEnds = PageEnds::AtEmptyLine) {
  std::string pdf;
  PdfTextPrinter printer(
      media, "test",
      [&pdf](std::string_view bytes) {
        pdf.append(bytes);
        return true;
      },
      pageEnds);
  // The mark has to come before the bytes it belongs to: it applies to the form feed that begins
  // the marked run, so the two calls cannot change places.
  for (const Run& run : runs) {
    if (run.pageEnd) printer.markPageEnd();
    if (!printer.print(run.bytes, run.encoding)) return "";
  }
  // The condition runs first, so what `finish` writes is already in `pdf` when it is copied.
  // Without that call the last page and the document's end would be absent.
  return printer.finish() ? pdf : "";
}

struct PagesCase {
  std::string name;
  std::vector<Run> runs;
  std::vector<std::vector<std::string>> pages;
  PageEnds pageEnds = PageEnds::AtEmptyLine;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `PagesCase`. A failing case is then shown by its name instead of a dump of its bytes.
void PrintTo(const PagesCase& c, std::ostream* out) {
  *out << c.name;
}

class PdfTextPrinterPagesTest : public ::testing::TestWithParam<PagesCase> {};

TEST_P(PdfTextPrinterPagesTest, GivesAPagePerSheetWithItsText) {
  const std::string pdf = render(GetParam().runs, kA4, GetParam().pageEnds);
  ASSERT_FALSE(pdf.empty());
  const PrintedDocument document(pdf);
  // Stops the test on a wrong page count, so the loop compares only pages the document has.
  // Poppler counts pages from 1 and the vector from 0, hence the + 1 below.
  ASSERT_EQ(document.pages(), static_cast<int>(GetParam().pages.size()));
  for (std::size_t page = 0; page < GetParam().pages.size(); ++page) {
    EXPECT_EQ(document.pageLines(static_cast<int>(page) + 1), GetParam().pages[page])
        << "page " << page + 1;
  }
}

// A closing form feed and CR LF add no further page. In the marked case three marks close three
// pages, and the unmarked form feed on page one leaves just an empty line. The 100 characters of
// the long line break after 80, that is 16 words of five; the first part is cut to 79 because
// `pageLines` drops the trailing blank. Tabs stop at every eighth column: "col" fills 0 to 2, so
// five blanks bring "umns" to 8, "of" to 16 and "data" to 24.
INSTANTIATE_TEST_SUITE_P(
    Streams, PdfTextPrinterPagesTest,
    ::testing::Values(
        PagesCase{.name = "two pages of a pass",
                  .runs = {{"first page\r\n"}, {"\f\r\n"}, {"second page\r\n"}, {"\f\r\n"}},
                  .pages = {{"first page"}, {"second page"}}},
        PagesCase{.name = "an empty sheet between two",
                  .runs = {{"odd\r\n\f\f\r\nlast\r\n"}},
                  .pages = {{"odd"}, {}, {"last"}}},
        // A file's lines holding only a form feed, before and after a page end.
        PagesCase{.name = "marked page ends alone end the pages",
                  .runs = {{"first\r\n\f\r\nstill first\r\n"},
                           {.bytes = "\f\r\n", .pageEnd = true},
                           {"\f\r\nsecond\r\n\f\f\r\n"},
                           {.bytes = "\f\r\n", .pageEnd = true},
                           {.bytes = "\f\r\n", .pageEnd = true}},
                  .pages = {{"first", "", "still first"}, {"second"}, {}},
                  .pageEnds = PageEnds::Marked},
        PagesCase{.name = "a long line wraps and a tab table keeps its fields",
                  .runs = {{repeat("word ", 20) + "\r\n"}, {"col\tumns\tof\tdata\r\n"}},
                  .pages = {{repeat("word ", 16).substr(0, 79), "word word word word",
                             "col     umns    of      data"}}},
        PagesCase{
            .name = "UTF-8 and cp437 print as themselves",
            .runs =
                {{"\u00FCber Stra\u00DFe \u03B1\u03B2\u03B3 \u0416\u0438\u0437\u043D\u044C\r\n"},
                 {"\xC9\xCD\xCD\xBB \xB0\xB1\xB2\xDB\r\n", TextEncoding::Cp437}},
            .pages = {{"\u00FCber Stra\u00DFe \u03B1\u03B2\u03B3 \u0416\u0438\u0437\u043D\u044C",
                       "\u2554\u2550\u2550\u2557 \u2591\u2592\u2593\u2588"}}},
        PagesCase{.name = "a character the face lacks does not stop the page",
                  .runs = {{"ideograph \u6F22 and more\r\nemoji \U0001F600 too\r\n"}},
                  .pages = {{"ideograph \u6F22 and more", "emoji \U0001F600 too"}}}),
    CaseNamed());

TEST(PdfTextPrinterTest, GivesEveryPageTheQueuesMedia) {
  for (const MediaSize media : {kA4, kLetter, kLegal, kA5}) {
    const PrintedDocument document(render({{"text\r\n\f\r\nmore\r\n"}}, media));
    EXPECT_EQ(document.pages(), 2);
    const auto [width, height] = document.pageSize();
    EXPECT_NEAR(width, media.widthPoints, 0.01);
    EXPECT_NEAR(height, media.heightPoints, 0.01);
  }
}

// The left of the word starting in `column` on an A4 page of the normal size, whose 80 columns
// stand in the middle of its width.
double leftOfColumn(int column) {
  // 480 is 80 columns of 6 points. On A4 that leaves (595.28 - 480) / 2 = 57.64 points at either
  // side, so column 40 starts at 297.64.
  return (kA4.widthPoints - 480) / 2 + 6.0 * column;
}

TEST(PdfTextPrinterTest, PlacesTwelveColumnsAndSevenLinesAnInch) {
  // The "a" and 39 blanks fill columns 0 to 39, which puts "b" in column 40. "c" begins the next
  // line, so its distance from "a" is the line spacing.
  const PrintedDocument document(render({{"a" + repeat(" ", 39) + "b\r\n" + "c\r\n"}}));
  std::map<std::string, PdfWord> words;
  for (const auto& word : document.words(1)) words[word.text] = word;
  ASSERT_EQ(words.size(), 3u);
  EXPECT_NEAR(words["a"].left, leftOfColumn(0), 0.5);
  EXPECT_NEAR(words["b"].left, leftOfColumn(40), 0.5);
  EXPECT_NEAR(words["c"].top - words["a"].top, 72.0 / 7, 0.05);
}

TEST(PdfTextPrinterTest, KeepsTheColumnsAfterWideAndFallbackCharacters) {
  // "end" starts after the columns used before it plus one blank: two ideographs take 2 + 2 + 1 =
  // 5, the emoji 2 + 1 = 3, and the accented letter with its combining mark 1 + 0 + 1 = 2. The
  // digits give 5 in the ordinary way, for comparison with the ideographs.
  const PrintedDocument document(
      render({{"\u6F22\u5B57 end\r\n\U0001F600 end\r\n\u00E9\u0301 end\r\n1234 end\r\n"}}));
  std::vector<double> ends;
  for (const auto& word : document.words(1)) {
    if (word.text == "end") ends.push_back(word.left);
  }
  ASSERT_EQ(ends.size(), 4u);
  EXPECT_NEAR(ends[0], leftOfColumn(5), 0.5);
  EXPECT_NEAR(ends[1], leftOfColumn(3), 0.5);
  EXPECT_NEAR(ends[2], leftOfColumn(2), 0.5);
  EXPECT_NEAR(ends[3], leftOfColumn(5), 0.5);
}

struct CrowdedCase {
  std::string name;
  MediaSize media;
  int lines = 0;
  bool smaller = false;
};

void PrintTo(const CrowdedCase& c, std::ostream* out) {
  *out << c.name;
}

class PdfTextPrinterFitTest : public ::testing::TestWithParam<CrowdedCase> {};

// A sheet that holds more lines than fit is drawn smaller as a whole and fills its page's
// height; any other keeps the normal size.
TEST_P(PdfTextPrinterFitTest, FitsEverySheetOnItsPage) {
  const CrowdedCase& c = GetParam();
  const PrintedDocument document(render({{numberedLines(c.lines) + "\f\r\nnext\r\n"}}, c.media));
  ASSERT_EQ(document.pages(), 2);
  const auto lines = document.textLines(1);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.lines));
  EXPECT_EQ(lines.back(), "line " + std::to_string(c.lines));
  const auto words = document.words(1);
  // The tops of the first and last word are `lines` - 1 spacings apart, so a case needs at least
  // two lines.
  const double spacing = (words.back().top - words.front().top) / (c.lines - 1);
  if (c.smaller) {
    EXPECT_LT(spacing, 72.0 / 7 - 0.01);
    // One spacing below the top of the last line is the bottom of the text block. It has to come
    // within a line of the 36-point margin, which shows that the sheet was shrunk no more than
    // needed.
    EXPECT_NEAR(words.back().top + spacing, c.media.heightPoints - 36, spacing);
  } else {
    EXPECT_NEAR(spacing, 72.0 / 7, 0.01);
  }
  // The word boxes reach the font's full ascent, a little above the capitals.
  EXPECT_GT(words.front().top, 36 - 1.5);
  EXPECT_LT(words.back().bottom, c.media.heightPoints - 36 + 0.5);
  const auto next = document.words(2);
  ASSERT_EQ(next.size(), 1u);
  if (!c.smaller) {
    // The CR LF after the form feed moves "next" to the second line of its sheet. The tops can be
    // compared only when both sheets have the normal size, since a shrunk first sheet has its
    // first word at another height.
    EXPECT_NEAR(next.front().top - words.front().top, 72.0 / 7, 0.05)
        << "the next sheet starts one line down";
  }
}

// The limits follow from the height between the margins. A4 has 841.89 - 72 = 769.89 points, room
// for 74.85 lines, so 74 fit and 75 do not. Letter's 720 and Legal's 936 points hold exactly 70
// and 91 lines, so a sheet that fills its page to the last point must still count as fitting,
// rounding included.
INSTANTIATE_TEST_SUITE_P(
    Sheets, PdfTextPrinterFitTest,
    ::testing::Values(
        CrowdedCase{.name = "74 lines fit A4", .media = kA4, .lines = 74},
        CrowdedCase{.name = "75 lines crowd A4", .media = kA4, .lines = 75, .smaller = true},
        CrowdedCase{.name = "70 lines fit Letter", .media = kLetter, .lines = 70},
        CrowdedCase{
            .name = "200 lines crowd Letter", .media = kLetter, .lines = 200, .smaller = true},
        CrowdedCase{.name = "91 lines fit Legal", .media = kLegal, .lines = 91}),
    CaseNamed());

// The first and last column of a page's first printed line, and the spacing and glyph height
// of its lines.
struct Block {
  double left = 0;
  double lastColumn = 0;
  double spacing = 0;
  double glyphHeight = 0;
};

// A page whose first line holds "a" in column 0 and "z" in column 79, then `lines` - 1 more.
Block blockOf(MediaSize media, int lines) {
  const PrintedDocument document(
      render({{"a" + repeat(" ", 78) + "z\r\n" + numberedLines(lines - 1)}}, media));
  std::map<std::string, PdfWord> words;
  // `try_emplace` keeps the first word met for each text, so "line" stands for the page's second
  // line; plain assignment would leave the last one. `lines` must therefore be at least 2, or the
  // lookup below would create an empty word. The references stay valid because inserting into a
  // `std::map` moves no element.
  for (const auto& word : document.words(1)) words.try_emplace(word.text, word);
  const PdfWord& a = words["a"];
  const PdfWord& z = words["z"];
  const PdfWord& second = words["line"];
  return {.left = a.left,
          .lastColumn = z.left,
          .spacing = second.top - a.top,
          .glyphHeight = a.bottom - a.top};
}

struct BlockCase {
  std::string name;
  MediaSize media;
  int lines = 1;
  double across = 1;  // the columns' width against the normal size
  double down = 1;    // the lines' spacing and the glyphs' height against the normal size
};

void PrintTo(const BlockCase& c, std::ostream* out) {
  *out << c.name;
}

class PdfTextPrinterBlockTest : public ::testing::TestWithParam<BlockCase> {};

// The 80 columns stand in the middle of the sheet's width, under the top margin, so that the
// blocks of a turned sheet's two sides coincide. A crowded sheet keeps their full width while
// its glyphs can be drawn up to twice as wide for their height as the face draws them, and
// narrows them no further than that limit needs.
TEST_P(PdfTextPrinterBlockTest, CentresTheColumnsAndSqueezesCrowdedLinesFirst) {
  const BlockCase& c = GetParam();
  // The glyph height at the normal size is measured, not computed, because it depends on the font.
  // The other expectations are plain arithmetic on the media.
  const Block normal = blockOf(kA4, 2);
  const Block block = blockOf(c.media, c.lines);
  const double width = 480 * c.across;
  EXPECT_NEAR(block.left, (c.media.widthPoints - width) / 2, 0.5);
  EXPECT_NEAR(block.lastColumn - block.left, 79 * 6 * c.across, 0.5);
  EXPECT_NEAR(block.spacing, 72.0 / 7 * c.down, 0.01);
  EXPECT_NEAR(block.glyphHeight / normal.glyphHeight, c.down, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, PdfTextPrinterBlockTest,
    ::testing::Values(BlockCase{.name = "A4 at the normal size", .media = kA4, .lines = 74},
                      BlockCase{.name = "Letter at the normal size", .media = kLetter, .lines = 70},
                      BlockCase{.name = "Legal at the normal size", .media = kLegal, .lines = 2},
                      BlockCase{.name = "100 lines on A4 keep the width",
                                .media = kA4,
                                .lines = 100,
                                .down = 769.89 / (100 * 72.0 / 7)},
                      BlockCase{.name = "140 lines on Letter at the limit keep the width",
                                .media = kLetter,
                                .lines = 140,
                                .down = 0.5},
                      BlockCase{.name = "200 lines on Letter narrow to twice the height",
                                .media = kLetter,
                                .lines = 200,
                                .across = 0.7,
                                .down = 0.35},
                      BlockCase{.name = "200 lines on A4 narrow to twice the height",
                                .media = kA4,
                                .lines = 200,
                                .across = 2 * 769.89 / (200 * 72.0 / 7),
                                .down = 769.89 / (200 * 72.0 / 7)}),
    CaseNamed());

TEST(PdfTextPrinterTest, DrawsEveryPageSmallerOnMediaTooNarrow) {
  // The 79 letters and the "E" fill all 80 columns. A5 leaves 419.53 - 72 = 347.53 points for the
  // normal 480, so the text must shrink to about 0.72 and begin at the left margin, still on one
  // line.
  const PrintedDocument document(render({{repeat("w", 79) + "E\r\n"}}, kA5));
  const auto words = document.words(1);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_NEAR(words[0].left, 36, 0.5);
  const auto lines = document.pageLines(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], repeat("w", 79) + "E");
}

TEST(PdfTextPrinterTest, HandsEachPageOverWhenItIsFinished) {
  std::size_t received = 0;
  PdfTextPrinter printer(kA4, "test", [&received](std::string_view bytes) {
    received += bytes.size();
    return true;
  });
  std::vector<std::size_t> afterEachPage;
  for (int page = 0; page < 3; ++page) {
    ASSERT_TRUE(printer.print("page text\r\n\f\r\n", TextEncoding::Utf8));
    // The count is taken before the next page is sent, so growth at each step means that a page's
    // bytes arrive during the `print` call that ends it.
    afterEachPage.push_back(received);
  }
  EXPECT_GT(afterEachPage[0], 0u);
  EXPECT_GT(afterEachPage[1], afterEachPage[0]);
  EXPECT_GT(afterEachPage[2], afterEachPage[1]);
  ASSERT_TRUE(printer.finish());
  EXPECT_GT(received, afterEachPage[2]) << "the document's end follows its pages";
}

TEST(PdfTextPrinterTest, NamesTheDocumentAfterItsJob) {
  std::string pdf;
  PdfTextPrinter printer(kA4, "LEAFTURN notes odd pages", [&pdf](std::string_view bytes) {
    pdf.append(bytes);
    return true;
  });
  ASSERT_TRUE(printer.print("text\r\n", TextEncoding::Utf8));
  ASSERT_TRUE(printer.finish());
  EXPECT_NE(pdf.find("/Title (LEAFTURN notes odd pages)"), std::string::npos);
}

TEST(PdfTextPrinterTest, ReportsASinkThatRefuses) {
  int offered = 0;
  // The sink accepts its first call and refuses from the second on. The test thus also requires a
  // finished page to reach the sink in a single call, or the first `print` would already fail.
  PdfTextPrinter printer(kA4, "test", [&offered](std::string_view) { return ++offered < 2; });
  EXPECT_TRUE(printer.print("first\r\n\f\r\n", TextEncoding::Utf8));
  EXPECT_FALSE(printer.print("second\r\n\f\r\n", TextEncoding::Utf8));
  // This run ends no page, yet it must fail too: a refusal is remembered for the rest of the
  // document.
  EXPECT_FALSE(printer.print("third\r\n", TextEncoding::Utf8));
  EXPECT_FALSE(printer.finish());
}

TEST(PdfTextPrinterTest, ReportsASinkThatRefusesTheDocumentsEnd) {
  bool refuse = false;
  PdfTextPrinter printer(kA4, "test", [&refuse](std::string_view) { return !refuse; });
  EXPECT_TRUE(printer.print("only page\r\n", TextEncoding::Utf8));
  // The page was still open when `print` returned, so the refusal can first show in `finish`.
  refuse = true;
  EXPECT_FALSE(printer.finish());
}

TEST(PdfTextPrinterDeathTest, FailsWithoutTheMonospaceFace) {
  // In this style the child runs the test binary afresh, so no earlier test has loaded fonts in it
  // and the empty configuration takes effect. It exits with 0 when printing failed, as expected
  // here, 1 when it succeeded and 3 when the configuration could not be written.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // A font configuration with no fonts at all, read when the first printer is made.
        char name[] = "/tmp/leafturn-fonts-XXXXXX";
        const int fd = mkstemp(name);
        const std::string config = "<?xml version=\"1.0\"?><fontconfig></fontconfig>";
        if (::write(fd, config.data(), config.size()) < 0) std::_Exit(3);
        ::close(fd);
        setenv("FONTCONFIG_FILE", name, 1);
        PdfTextPrinter printer(kA4, "test", [](std::string_view) { return true; });
        const bool printed = printer.print("text\r\n", TextEncoding::Utf8) || printer.finish();
        std::remove(name);
        std::_Exit(printed ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

struct ColumnsCase {
  std::string name;
  char32_t character = 0;
  int columns = 1;
};

void PrintTo(const ColumnsCase& c, std::ostream* out) {
  *out << c.name;
}

class PdfTextPrinterColumnsTest : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(PdfTextPrinterColumnsTest, CountsAsWcwidthUnderUtf8) {
  EXPECT_EQ(characterColumns(GetParam().character), GetParam().columns);
}

// A combining mark adds no column to the letter before it. The C1 control, for which wcwidth
// returns -1, and the unassigned code point are expected to take one column, so the count never
// goes negative in these cases.
INSTANTIATE_TEST_SUITE_P(
    Characters, PdfTextPrinterColumnsTest,
    ::testing::Values(ColumnsCase{.name = "ASCII letter", .character = U'a', .columns = 1},
                      ColumnsCase{.name = "umlaut", .character = U'\u00FC', .columns = 1},
                      ColumnsCase{.name = "box drawing", .character = U'\u2550', .columns = 1},
                      ColumnsCase{.name = "ideograph", .character = U'\u6F22', .columns = 2},
                      ColumnsCase{.name = "fullwidth letter", .character = U'\uFF21', .columns = 2},
                      ColumnsCase{.name = "emoji", .character = U'\U0001F600', .columns = 2},
                      ColumnsCase{.name = "combining acute", .character = U'\u0301', .columns = 0},
                      ColumnsCase{.name = "unassigned", .character = U'\u0378', .columns = 1},
                      ColumnsCase{.name = "C1 control", .character = U'\u0085', .columns = 1}),
    CaseNamed());

struct BadInputCase {
  std::string name;
  std::string bytes;
  int pages = 0;
};

void PrintTo(const BadInputCase& c, std::ostream* out) {
  *out << c.name;
}

std::string randomBytes(std::size_t count) {
  // The fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 random(20);
  std::string bytes(count, '\0');
  for (char& byte : bytes) {
    byte = static_cast<char>(random() % 256);
    // A form feed would end a page, so those drawn by chance are replaced. Only the one the case
    // appends remains, which is why a single page is expected.
    if (byte == '\f') byte = 'F';
  }
  return bytes;
}

class PdfTextPrinterBadInputTest : public ::testing::TestWithParam<BadInputCase> {};

// Fed as the channel feeds it, a run of up to a line at a time, each read as UTF-8 when it is.
TEST_P(PdfTextPrinterBadInputTest, PrintsItCompletely) {
  std::string pdf;
  PdfTextPrinter printer(kA4, "test", [&pdf](std::string_view bytes) {
    pdf.append(bytes);
    return true;
  });
  const std::string& bytes = GetParam().bytes;
  // The cuts fall every 4096 bytes whatever stands there, so a line or a multi-byte character may
  // be split between two runs. `substr` shortens the last run to what is left.
  for (std::size_t at = 0; at < bytes.size(); at += 4096) {
    const std::string_view run = std::string_view(bytes).substr(at, 4096);
    ASSERT_TRUE(printer.print(run, TextEncoding::Utf8));
  }
  ASSERT_TRUE(printer.finish());
  EXPECT_EQ(PrintedDocument(pdf).pages(), GetParam().pages);
}

// Apart from the form feeds, whose 300 pages include none after the last, everything must stay on
// one sheet however many lines it wraps to. The 100 lines of the last case already exceed the 74
// of a normal A4 page. Its bad bytes are a lead byte followed by "(" and a four-byte sequence that
// lacks its last byte.
INSTANTIATE_TEST_SUITE_P(
    Files, PdfTextPrinterBadInputTest,
    ::testing::Values(
        BadInputCase{.name = "random bytes", .bytes = randomBytes(200000) + "\f", .pages = 1},
        BadInputCase{.name = "NUL bytes", .bytes = std::string(100000, '\0') + "x", .pages = 1},
        BadInputCase{
            .name = "nothing but form feeds", .bytes = std::string(300, '\f'), .pages = 300},
        BadInputCase{.name = "invalid UTF-8 inside lines",
                     .bytes = repeat("valid \xC3\xBC then \xC3( and \xF0\x9F\x98 cut\r\n", 100),
                     .pages = 1}),
    CaseNamed());

TEST(PdfTextPrinterTest, PrintsALineOfAMegabyteOnOneSmallPage) {
  const std::string line = repeat("0123456789", 100000) + "\r\n";
  const PrintedDocument document(render({{line}}));
  ASSERT_EQ(document.pages(), 1);
  // A million digits at 80 a line make 12500 lines in 769.89 points, about 0.06 points each. A
  // band of 17 points then holds some 276 lines or 22000 digits, well below pdftotext's limit.
  // Fifty bands reach 850 points, past the foot of the page, and the exact total shows that no
  // digit was lost or read twice.
  constexpr int kBand = 17;
  std::size_t digits = 0;
  for (int top = 0; top < 842; top += kBand) {
    for (const char c : document.bandText(1, top, kBand)) digits += c >= '0' && c <= '9';
  }
  EXPECT_EQ(digits, 1000000u);
  const auto words = document.words(1);
  ASSERT_FALSE(words.empty());
  EXPECT_LT(words.back().bottom, kA4.heightPoints - 36 + 0.5);
}

}  // namespace
}  // namespace leafturn::host
