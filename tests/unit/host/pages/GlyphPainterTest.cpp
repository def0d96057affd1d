#include "host/pages/GlyphPainter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "charset/Utf8.h"
#include "host/pages/CharacterColumns.h"
#include "host/pages/PdfTextPrinter.h"
#include "support/CaseName.h"
#include "support/CommandOutput.h"
#include "support/Overstrike.h"
#include "support/PdfWords.h"

namespace leafturn::host {
namespace {

using testing::CaseNamed;
using testing::commandOutput;
using testing::overstruckBold;
using testing::overstruckUnderlined;
using testing::PdfWord;
using testing::pdfWords;

// Printed lines drawn at the normal size on A4: the 80 columns of 6 pt in the middle of the
// sheet's width below a 36 pt top margin, 7 lines an inch.
constexpr double kLeft = (595.28 - 80 * 6) / 2;
constexpr double kTop = 36;
constexpr double kColumn = 6;
constexpr double kLine = 72.0 / 7;
// The picture's resolution: 2 pixels a point.
constexpr int kDpi = 144;
constexpr double kPixelsAPoint = kDpi / 72.0;
constexpr double kUnderscoreDepth = 1.5;

std::string utf8(char32_t character) {
  std::string out;
  appendUtf8(character, out);
  return out;
}

// The characters pdftotext adds around a right-to-left run, taken off to compare its text.
std::string withoutBidiMarks(std::string text) {
  for (const char* mark : {"\u202A", "\u202B", "\u202C", "\u200E", "\u200F"}) {
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
      text.erase(at, std::string(mark).size());
    }
  }
  return text;
}

std::string squeezed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

// The first page of a document, read back as poppler shows it: its text and its picture.
class PrintedPage {
 public:
  // The page the printer makes of `bytes`, a run of UTF-8.
  explicit PrintedPage(const std::string& bytes) {
    std::string pdf;
    PdfTextPrinter printer({}, "test", [&pdf](std::string_view piece) {
      pdf.append(piece);
      return true;
    });
    printed_ = printer.print(bytes, TextEncoding::Utf8) && printer.finish();
    char name[] = "/tmp/leafturn-glyphs-XXXXXX";
    const int fd = mkstemp(name);
    ::close(fd);
    path_ = name;
    std::ofstream(path_, std::ios::binary) << pdf;
    commandOutput("pdftoppm -gray -r " + std::to_string(kDpi) + " -f 1 -l 1 -singlefile " + path_ +
                  " " + path_);
    std::ifstream picture(path_ + ".pgm", std::ios::binary);
    std::string magic;
    int most = 0;
    picture >> magic >> width_ >> height_ >> most;
    picture.get();
    pixels_.resize(static_cast<std::size_t>(width_) * height_);
    picture.read(pixels_.data(), static_cast<std::streamsize>(pixels_.size()));
    std::remove((path_ + ".pgm").c_str());
  }
  ~PrintedPage() { std::remove(path_.c_str()); }

  bool printed() const { return printed_; }
  // The text of a printed line (0 the first), pdftotext's layout without the spaces around it.
  std::string lineText(int line) const {
    std::istringstream text(commandOutput("pdftotext -layout -f 1 -l 1 " + path_ + " -"));
    std::string row;
    for (int i = 0; i <= line && std::getline(text, row); ++i) {
    }
    return trimmed(withoutBidiMarks(row));
  }
  // The left of each word of the page, in points.
  std::vector<std::pair<std::string, double>> words() const {
    std::vector<std::pair<std::string, double>> found;
    for (const PdfWord& word : pdfWords(path_, 1)) found.emplace_back(word.text, word.left);
    return found;
  }

  // The marked pixels of a printed line between two columns, as (x, y) pairs.
  struct Ink {
    std::vector<std::pair<int, int>> pixels;
    // From the line's margin, in points; both 0 when nothing is marked.
    double left = 0;
    double right = 0;
    double bottom = 0;
    double top = 0;
  };
  Ink ink(int line, double firstColumn = 0, double endColumn = 80) const {
    Ink found;
    const int x0 = static_cast<int>((kLeft + firstColumn * kColumn) * kPixelsAPoint);
    const int x1 = static_cast<int>((kLeft + endColumn * kColumn) * kPixelsAPoint);
    const int y0 = static_cast<int>((kTop + line * kLine) * kPixelsAPoint);
    // The face's underscore reaches a little into the next line.
    const int y1 = static_cast<int>((kTop + (line + 1) * kLine + kUnderscoreDepth) * kPixelsAPoint);
    int minX = x1, maxX = x0, minY = y1 - y0, maxY = 0;
    for (int y = y0; y < y1 && y < height_; ++y) {
      for (int x = x0; x < x1 && x < width_; ++x) {
        if (static_cast<unsigned char>(pixels_[static_cast<std::size_t>(y) * width_ + x]) >= 128) {
          continue;
        }
        found.pixels.emplace_back(x, y - y0);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x + 1);
        minY = std::min(minY, y - y0);
        maxY = std::max(maxY, y - y0 + 1);
      }
    }
    if (!found.pixels.empty()) {
      found.left = minX / kPixelsAPoint - kLeft;
      found.right = maxX / kPixelsAPoint - kLeft;
      found.top = minY / kPixelsAPoint;
      found.bottom = maxY / kPixelsAPoint;
    }
    return found;
  }

 private:
  bool printed_ = false;
  std::string path_;
  int width_ = 0;
  int height_ = 0;
  std::vector<char> pixels_;
};

// How much of `part`'s ink `whole` covers, from 0 to 1.
double covered(const PrintedPage::Ink& whole, const PrintedPage::Ink& part) {
  std::size_t found = 0;
  for (const auto& pixel : part.pixels) {
    found += std::ranges::find(whole.pixels, pixel) != whole.pixels.end();
  }
  return part.pixels.empty() ? 0 : static_cast<double>(found) / part.pixels.size();
}

struct CodePointCase {
  std::string name;
  char32_t character = 0;
  // What the text layer holds for it: the character itself unless the PDF cannot carry it; "-"
  // for nothing pdftotext reads.
  std::string text = {};
  // A character written right to left.
  bool rightToLeft = false;
};

void PrintTo(const CodePointCase& c, std::ostream* out) {
  *out << c.name;
}

class GlyphPainterCodePointTest : public ::testing::TestWithParam<CodePointCase> {};

// Any valid UTF-8 prints: the character as some glyph in its cells, the columns after it where
// they belong, its text in the text layer.
TEST_P(GlyphPainterCodePointTest, PrintsAsAGlyphInItsColumns) {
  const CodePointCase& c = GetParam();
  const int columns = characterColumns(c.character);
  const PrintedPage page("ab " + utf8(c.character) + " |end\r\nnext line\r\n");
  ASSERT_TRUE(page.printed());
  const std::string text = c.text.empty() ? utf8(c.character) : c.text;
  if (c.rightToLeft) {
    // pdftotext reads a right-to-left character by its own reckoning of the line.
    EXPECT_NE(page.lineText(0).find(text), std::string::npos);
  } else {
    EXPECT_EQ(squeezed(page.lineText(0)), "ab" + (c.text == "-" ? "" : text) + "|end");
  }
  EXPECT_EQ(page.lineText(1), "next line");
  const auto words = page.words();
  const auto end = std::ranges::find(words, "|end", &std::pair<std::string, double>::first);
  ASSERT_NE(end, words.end());
  EXPECT_NEAR(end->second, kLeft + (3 + columns + 1) * kColumn, 0.5);
  const PrintedPage::Ink ink = page.ink(0, 3, 3 + columns);
  EXPECT_FALSE(ink.pixels.empty()) << "nothing printed for it";
  EXPECT_GE(ink.left, 3 * kColumn - 0.5);
  EXPECT_LE(ink.right, (3 + columns) * kColumn + 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    CodePoints, GlyphPainterCodePointTest,
    ::testing::Values(
        CodePointCase{.name = "first noncharacter of the Arabic block",
                      .character = U'\uFDD0',
                      .text = "\uFFFD"},
        CodePointCase{.name = "last noncharacter of the Arabic block",
                      .character = U'\uFDEF',
                      .text = "\uFFFD"},
        CodePointCase{.name = "U+FFFE", .character = U'\uFFFE', .text = "\uFFFD"},
        CodePointCase{.name = "U+FFFF", .character = U'\uFFFF', .text = "\uFFFD"},
        CodePointCase{.name = "U+1FFFE", .character = U'\U0001FFFE', .text = "\uFFFD"},
        CodePointCase{.name = "U+10FFFF", .character = U'\U0010FFFF', .text = "\uFFFD"},
        CodePointCase{.name = "just below the Arabic block's noncharacters",
                      .character = U'\uFDCF',
                      .rightToLeft = true},
        CodePointCase{.name = "the replacement character", .character = U'\uFFFD'},
        CodePointCase{.name = "unassigned in the BMP", .character = U'\u0378'},
        CodePointCase{.name = "unassigned in plane 1", .character = U'\U0001FABF'},
        CodePointCase{.name = "plane 2", .character = U'\U0002A6D6'},
        CodePointCase{.name = "unassigned in plane 4", .character = U'\U00041234'},
        CodePointCase{.name = "private use", .character = U'\uE000'},
        CodePointCase{.name = "private use in plane 15", .character = U'\U000F0000'},
        CodePointCase{.name = "last private use of plane 16", .character = U'\U0010FFFD'},
        CodePointCase{.name = "Tibetan no font has", .character = U'\u0F00'},
        // pdftotext reads no control character back.
        CodePointCase{.name = "a C1 control", .character = U'\u0085', .text = "-"}),
    CaseNamed());

struct CellCase {
  std::string name;
  char32_t character = 0;
};

void PrintTo(const CellCase& c, std::ostream* out) {
  *out << c.name;
}

class GlyphPainterCellTest : public ::testing::TestWithParam<CellCase> {};

// A glyph of a fallback font and the box of a character no font has stand within the character's
// one or two cells, never in a neighbour's, and the text layer holds the character.
TEST_P(GlyphPainterCellTest, KeepsTheCharacterInItsCells) {
  const char32_t character = GetParam().character;
  const int columns = characterColumns(character);
  const PrintedPage page("          " + utf8(character) + "\r\n");
  ASSERT_TRUE(page.printed());
  EXPECT_EQ(page.lineText(0), utf8(character));
  const PrintedPage::Ink ink = page.ink(0);
  ASSERT_FALSE(ink.pixels.empty());
  EXPECT_GE(ink.left, 10 * kColumn - 0.25);
  EXPECT_LE(ink.right, (10 + columns) * kColumn + 0.25);
  EXPECT_GT(ink.right - ink.left, 0.3 * columns * kColumn) << "a glyph that was squeezed away";
}

INSTANTIATE_TEST_SUITE_P(
    Characters, GlyphPainterCellTest,
    ::testing::Values(
        CellCase{.name = "Cyrillic omega wider than its cell", .character = U'\u0460'},
        CellCase{.name = "ideograph from a CJK font", .character = U'\u6F22'},
        CellCase{.name = "emoji from the outline font", .character = U'\U0001F600'},
        CellCase{.name = "rocket no font has", .character = U'\U0001F680'},
        CellCase{.name = "regional indicator no font has", .character = U'\U0001F1E9'},
        CellCase{.name = "private use no font has", .character = U'\uE123'},
        CellCase{.name = "Tibetan syllable no font has", .character = U'\u0F00'},
        CellCase{.name = "wide private use of plane 2", .character = U'\U0002FFFD'}),
    CaseNamed());

// A box stands for a character no font has across its cells, not Pango's box of hex digits.
TEST(GlyphPainterTest, DrawsAPlainBoxOfTheCellsWidthForACharacterNoFontHas) {
  const PrintedPage page("rocket \U0001F680 end\r\n");
  const PrintedPage::Ink box = page.ink(0, 7, 9);
  ASSERT_FALSE(box.pixels.empty());
  EXPECT_GT(box.right - box.left, 2 * kColumn - 2);
  EXPECT_EQ(page.lineText(0), "rocket \U0001F680 end");
}

struct StrikeCase {
  std::string name;
  std::string bytes;
  // Each character struck in the cell, drawn alone.
  std::vector<std::string> strikes;
  std::string text;
  // Whether the cell is drawn darker than any of its strikes alone: struck twice.
  bool darker = false;
};

void PrintTo(const StrikeCase& c, std::ostream* out) {
  *out << c.name;
}

class GlyphPainterStrikeTest : public ::testing::TestWithParam<StrikeCase> {};

// Overstrike as an impact printer leaves it: every mark on the paper, the letter once in the
// text layer.
TEST_P(GlyphPainterStrikeTest, LeavesEveryMarkAndTheLetterOnce) {
  const StrikeCase& c = GetParam();
  const PrintedPage page(c.bytes + "\r\n");
  EXPECT_EQ(page.lineText(0), c.text);
  const PrintedPage::Ink struck = page.ink(0, 0, 1);
  for (const std::string& strike : c.strikes) {
    const PrintedPage::Ink alone = PrintedPage(strike + "\r\n").ink(0, 0, 1);
    EXPECT_GT(covered(struck, alone), 0.9) << "the mark of " << strike;
    if (c.darker) {
      EXPECT_GT(struck.pixels.size(), alone.pixels.size() * 1.15);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Strikes, GlyphPainterStrikeTest,
    ::testing::Values(
        StrikeCase{.name = "a letter struck twice",
                   .bytes = "X\bX",
                   .strikes = {"X"},
                   .text = "X",
                   .darker = true},
        StrikeCase{.name = "underlined", .bytes = "_\bX", .strikes = {"_", "X"}, .text = "X"},
        StrikeCase{
            .name = "underscore struck after", .bytes = "X\b_", .strikes = {"_", "X"}, .text = "X"},
        StrikeCase{.name = "acute accent", .bytes = "e\b'", .strikes = {"e", "'"}, .text = "é"},
        StrikeCase{
            .name = "grave accent first", .bytes = "`\ba", .strikes = {"a", "`"}, .text = "à"},
        StrikeCase{.name = "tilde", .bytes = "n\b~", .strikes = {"n", "~"}, .text = "ñ"},
        StrikeCase{.name = "accent with no composed letter",
                   .bytes = "q\b'",
                   .strikes = {"q", "'"},
                   .text = "q\u0301"},
        StrikeCase{
            .name = "a letter over another", .bytes = "o\b/", .strikes = {"o", "/"}, .text = "/"},
        StrikeCase{
            .name = "after a carriage return", .bytes = "a\r_", .strikes = {"a", "_"}, .text = "a"},
        StrikeCase{.name = "a fallback letter struck twice",
                   .bytes = "\u0460\b\u0460",
                   .strikes = {"\u0460"},
                   .text = "\u0460",
                   .darker = true}),
    CaseNamed());

// A man page formatted for a printer: bold headings and underlined words keep their letters,
// both marks on the paper.
TEST(GlyphPainterTest, PrintsAManPagesBoldAndUnderline) {
  const PrintedPage page(
      overstruckBold("NAME") + "\r\n       ls - list directory contents\r\n\r\n" +
      overstruckBold("SYNOPSIS") + "\r\n       " + overstruckBold("ls") + " [" +
      overstruckUnderlined("OPTION") + "]... [" + overstruckUnderlined("FILE") + "]...\r\n");
  EXPECT_EQ(page.lineText(0), "NAME");
  EXPECT_EQ(page.lineText(1), "ls - list directory contents");
  EXPECT_EQ(page.lineText(3), "SYNOPSIS");
  EXPECT_EQ(page.lineText(4), "ls [OPTION]... [FILE]...");
  const PrintedPage plain("NAME\r\n\r\n\r\n\r\n       ls [OPTION]... [FILE]...\r\n");
  EXPECT_GT(page.ink(0).pixels.size(), plain.ink(0).pixels.size() * 1.15) << "not bold";
  const PrintedPage::Ink option = page.ink(4, 11, 17);
  EXPECT_GT(option.bottom, plain.ink(4, 11, 17).bottom + 0.5) << "not underlined";
  EXPECT_GT(covered(option, plain.ink(4, 11, 17)), 0.9);
}

struct RightToLeftCase {
  std::string name;
  std::string line;
  // The columns the run stands in.
  int firstColumn = 0;
  int endColumn = 0;
  // The run's words in logical order, which stand from right to left on the paper.
  std::vector<std::string> words = {};
  // Whether its letters join into one stroke.
  bool joined = false;
};

void PrintTo(const RightToLeftCase& c, std::ostream* out) {
  *out << c.name;
}

std::string inVisualOrder(const std::string& word) {
  std::u32string characters;
  for (std::size_t at = 0; at < word.size();) {
    const Utf8Character character = decodeUtf8(std::string_view(word).substr(at));
    characters.insert(characters.begin(), character.code);
    at += character.length;
  }
  std::string out;
  for (const char32_t c : characters) appendUtf8(c, out);
  return out;
}

class GlyphPainterRightToLeftTest : public ::testing::TestWithParam<RightToLeftCase> {};

// A right-to-left run is drawn in reading order within its columns, its first word at the
// right, letters joined, and the text layer reads it in logical order.
TEST_P(GlyphPainterRightToLeftTest, DrawsTheRunRightToLeftInItsColumns) {
  const RightToLeftCase& c = GetParam();
  const PrintedPage page(c.line + "\r\n");
  ASSERT_TRUE(page.printed());
  EXPECT_EQ(squeezed(page.lineText(0)), squeezed(c.line));
  const PrintedPage::Ink run = page.ink(0, c.firstColumn, c.endColumn);
  ASSERT_FALSE(run.pixels.empty());
  EXPECT_GE(run.left, c.firstColumn * kColumn - 0.25);
  EXPECT_LE(run.right, c.endColumn * kColumn + 0.25);
  double previous = kLeft + c.endColumn * kColumn;
  const auto words = page.words();
  for (const std::string& word : c.words) {
    // pdftotext's boxes spell a right-to-left word as it stands, from the left.
    const auto found =
        std::ranges::find(words, inVisualOrder(word), &std::pair<std::string, double>::first);
    ASSERT_NE(found, words.end()) << word;
    EXPECT_LT(found->second, previous) << word << " is not left of the word before it";
    previous = found->second;
  }
  if (c.joined) {
    std::vector<bool> marked(static_cast<std::size_t>(run.right * kPixelsAPoint) + 1, false);
    for (const auto& [x, y] : run.pixels) {
      marked[static_cast<std::size_t>((x / kPixelsAPoint - kLeft) * kPixelsAPoint)] = true;
    }
    const auto first = static_cast<std::size_t>(run.left * kPixelsAPoint) + 1;
    EXPECT_EQ(std::find(marked.begin() + first, marked.end() - 1, false), marked.end() - 1)
        << "a gap between the letters";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GlyphPainterRightToLeftTest,
    ::testing::Values(
        RightToLeftCase{.name = "Hebrew letters",
                        .line = "\u05E9 \u05D5 \u05DD",
                        .firstColumn = 0,
                        .endColumn = 5,
                        .words = {"\u05E9", "\u05D5", "\u05DD"}},
        RightToLeftCase{.name = "two Hebrew words",
                        .line = "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD",
                        .firstColumn = 0,
                        .endColumn = 9,
                        .words = {"\u05E9\u05DC\u05D5\u05DD", "\u05E2\u05D5\u05DC\u05DD"}},
        RightToLeftCase{.name = "Arabic letters",
                        .line = "\u0634 \u0627",
                        .firstColumn = 0,
                        .endColumn = 3,
                        .words = {"\u0634", "\u0627"}},
        RightToLeftCase{.name = "Arabic beh twice joined",
                        .line = "\u0628\u0628",
                        .firstColumn = 0,
                        .endColumn = 2,
                        .joined = true},
        RightToLeftCase{.name = "Arabic words",
                        .line = "\u0645\u0631\u062D\u0628\u0627 \u0628\u0643",
                        .firstColumn = 0,
                        .endColumn = 8,
                        .words = {"\u0645\u0631\u062D\u0628\u0627", "\u0628\u0643"}},
        RightToLeftCase{.name = "Hebrew letters between many spaces",
                        .line = "\u05E9 \u05D5 \u05DD \u05D0 \u05D1  \u05D2",
                        .firstColumn = 0,
                        .endColumn = 12,
                        .words = {"\u05E9", "\u05D5", "\u05DD", "\u05D0", "\u05D1", "\u05D2"}},
        RightToLeftCase{.name = "Hebrew inside a left-to-right line",
                        .line = "abc \u05E9 \u05D5 def",
                        .firstColumn = 4,
                        .endColumn = 7,
                        .words = {"\u05E9", "\u05D5"}}),
    CaseNamed());

// The left-to-right words of a line with a right-to-left run keep their columns.
TEST(GlyphPainterTest, KeepsTheColumnsAroundARightToLeftRun) {
  const PrintedPage page("abc \u05E9\u05DC\u05D5\u05DD def\r\n");
  const PrintedPage plain("abc      def\r\n");
  EXPECT_EQ(covered(page.ink(0, 0, 3), plain.ink(0, 0, 3)), 1.0);
  EXPECT_EQ(covered(page.ink(0, 9, 12), plain.ink(0, 9, 12)), 1.0);
  EXPECT_TRUE(page.ink(0, 3, 4).pixels.empty());
}

struct MarkedCase {
  std::string name;
  // A line of marks combined with its characters, and the columns it fills.
  std::string line;
  int columns = 0;
};

void PrintTo(const MarkedCase& c, std::ostream* out) {
  *out << c.name;
}

class GlyphPainterMarkedTest : public ::testing::TestWithParam<MarkedCase> {};

// A line whose strokes are only marks combined with its characters is drawn and read as the
// same line is when a letter struck over another one makes it a line of overstrike.
TEST_P(GlyphPainterMarkedTest, DrawsMarkedCellsAsOverstruckLinesDo) {
  const MarkedCase& c = GetParam();
  const PrintedPage marked(c.line + "\r\n");
  const PrintedPage overstruck(c.line + "\rX\bX\r\n");
  ASSERT_TRUE(marked.printed());
  EXPECT_EQ(marked.lineText(0).substr(1), overstruck.lineText(0).substr(1));
  const PrintedPage::Ink ink = marked.ink(0, 1, c.columns);
  const PrintedPage::Ink expected = overstruck.ink(0, 1, c.columns);
  ASSERT_FALSE(expected.pixels.empty());
  EXPECT_EQ(ink.pixels, expected.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GlyphPainterMarkedTest,
    ::testing::Values(
        MarkedCase{
            .name = "letters with a mark each", .line = "ae\u0301e\u0301 q\u0301", .columns = 6},
        MarkedCase{.name = "marks stacked on letters",
                   .line = "aa\u0308\u0323 o\u0302\u0301\u0303",
                   .columns = 4},
        MarkedCase{.name = "a wide character with a mark", .line = "a\u6F22\u0301 b", .columns = 5},
        MarkedCase{.name = "a mark on a blank", .line = "a \u0301 b", .columns = 4},
        MarkedCase{.name = "a letter the face lacks with a mark",
                   .line = "a\u0460\u0301\u05B0",
                   .columns = 2},
        MarkedCase{.name = "a mark struck back after a carriage return",
                   .line = "ab\u0301cd\u0301\r  \u0302",
                   .columns = 4}),
    CaseNamed());

// Marks cost what letters do: a line of them is drawn once, however many stand on one letter.
TEST(GlyphPainterTest, PrintsALetterUnderThousandsOfMarks) {
  std::string line = "a";
  for (int i = 0; i < 16000; ++i) line += "\u0301";
  const PrintedPage page(line + "b\r\n");
  ASSERT_TRUE(page.printed());
  EXPECT_FALSE(page.ink(0, 0, 1).pixels.empty());
  EXPECT_FALSE(page.ink(0, 1, 2).pixels.empty());
}

}  // namespace
}  // namespace leafturn::host
