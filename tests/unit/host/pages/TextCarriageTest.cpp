/*
 * These tests feed byte runs to a TextCarriage and compare the sheets it ejects, line by line as
 * text, with the sheets expected. Two parameterised suites share the same case type and go through
 * printAll, which differs between them only in how page ends are recognised. For each run the page
 * end is marked first and the bytes printed after it; finishing comes once, after the last run,
 * because an unended sheet is ejected only then. The last test drives a carriage directly, to see
 * what happens when the handler refuses a sheet.
 */
#include "host/pages/TextCarriage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CaseName.h"

namespace leafturn::host {
namespace {

using testing::CaseNamed;
using Sheets = std::vector<std::vector<std::string>>;

// One call of print. The cases fill the members by position or by designator, so their order
// matters: {"\xB0", TextEncoding::Cp437} relies on the encoding coming second.
struct Run {
  // A literal with a zero byte in it needs an explicit length, as in
  // std::string("a\0b\x1B\x01\x7F", 6); from the bare literal the string would end after "a".
  std::string bytes;
  // Holds for this run alone. Two UTF-8 runs "\xE6" and "\xBC\xA2" join into one character, but a
  // UTF-8 "\xC3" followed by a cp437 run can no longer be completed and prints as the cp437
  // character U+251C.
  TextEncoding encoding = TextEncoding::Utf8;
  bool pageEnd = false;  // a page end is marked before the run
};

struct CarriageCase {
  std::string name;
  // Where the runs are cut is part of the input, since a character or a mark may carry over from
  // one run to the next.
  std::vector<Run> runs;
  // Blank lines before or between printed ones are expected as "", those after the last printed
  // line are left out, and so are blanks at the end of a line. {} means no sheet at all, while
  // {{}} is one sheet without lines.
  Sheets sheets;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CarriageCase; without it a failure would show the parameter as raw bytes.
void PrintTo(const CarriageCase& c, std::ostream* out) {
  *out << c.name;
}

// Every sheet the carriage ejects, each as the text of its printed lines.
Sheets printAll(const std::vector<Run>& runs, PageEnds pageEnds = PageEnds::AtEmptyLine) {
  // Declared before the carriage, whose handler keeps a reference to it, so that it outlives the
  // carriage.
  Sheets sheets;
  TextCarriage carriage(
      [&sheets](const PrintedSheet& sheet) {
        // The row is added before any line is copied, so an ejected sheet without lines still
        // counts: "\f\f\f" gives three empty rows.
        auto& lines = sheets.emplace_back();
        for (const PrintedLine& line : sheet.lines) lines.push_back(line.text());
        // Accepting each sheet keeps the carriage going; a refusal would make print return false.
        return true;
      },
      pageEnds);
  for (const Run& run : runs) {
    // The mark has to come before the bytes, as it applies to the next form feed printed.
    if (run.pageEnd) carriage.markPageEnd();
    // EXPECT rather than ASSERT, because the fatal macros can only be used in functions returning
    // void.
    EXPECT_TRUE(carriage.print(run.bytes, run.encoding));
  }
  EXPECT_TRUE(carriage.finish());
  return sheets;
}

std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Exactly one full line. Each digit is its column modulo 10, counted from 0, so a shifted or lost
// column shows in a failure.
const std::string k80 = repeat("0123456789", 8);
// Leaves just column 79 free, one too few for a wide character. It is cut from k80 and so must be
// defined after it.
const std::string k79 = k80.substr(0, 79);

class TextCarriageTest : public ::testing::TestWithParam<CarriageCase> {};

// Uses the default mode of printAll, in which a form feed ejects the sheet only on a line where
// nothing has been struck and the column has not moved. After three spaces, or after "abc\r", it
// merely ends the line.
TEST_P(TextCarriageTest, PrintsLinesAndSheetsAsATextPrinter) {
  EXPECT_EQ(printAll(GetParam().runs), GetParam().sheets);
}

// The wrap waits for a character that needs the room: 80 columns and two CR LF give one empty
// line, where an immediate wrap would give two. Backspace moves one column and stops at the left
// edge: in "ab\bc\b\b\bX" the c replaces b, three steps back from column 2 end at 0, and X
// replaces a, leaving "Xc". Over a wide character two steps are needed, and striking one half
// clears the other. An underscore gives way to a letter in either order, and an accent composes in
// either order.
INSTANTIATE_TEST_SUITE_P(
    Streams, TextCarriageTest,
    ::testing::Values(
        CarriageCase{
            .name = "lines end in CR LF", .runs = {{"one\r\ntwo\r\n"}}, .sheets = {{"one", "two"}}},
        CarriageCase{.name = "nothing at all gives no sheet", .runs = {}, .sheets = {}},
        CarriageCase{
            .name = "line ends alone give no sheet", .runs = {{"\r\n\r\n  \r\n"}}, .sheets = {}},
        CarriageCase{.name = "LF alone keeps the column",
                     .runs = {{"abc\ndef"}},
                     .sheets = {{"abc", "   def"}}},
        CarriageCase{.name = "CR alone prints over the line",
                     .runs = {{"abcdef\rXY"}},
                     .sheets = {{"XYcdef"}}},
        CarriageCase{
            .name = "a space strikes nothing", .runs = {{"abcdef\r  X"}}, .sheets = {{"abXdef"}}},
        CarriageCase{.name = "BS lets the next character take the cell",
                     .runs = {{"ab\bc\b\b\bX"}},
                     .sheets = {{"Xc"}}},
        CarriageCase{.name = "80 columns and then a character wrap",
                     .runs = {{k80 + "x\r\n"}},
                     .sheets = {{k80, "x"}}},
        CarriageCase{.name = "the channel's break after 80 columns gives an empty line",
                     .runs = {{k80 + "\r\n\r\nnext\r\n"}},
                     .sheets = {{k80, "", "next"}}},
        CarriageCase{.name = "a line of 200 columns wraps twice",
                     .runs = {{repeat("x", 200)}},
                     .sheets = {{repeat("x", 80), repeat("x", 80), repeat("x", 40)}}},
        CarriageCase{.name = "tabs go to multiples of 8",
                     .runs = {{"a\tb\t\tc\r\n\tx"}},
                     .sheets = {{"a       b               c", "        x"}}},
        CarriageCase{.name = "eleven tabs stop at column 80 and the text wraps",
                     .runs = {{repeat("\t", 11) + "END"}},
                     .sheets = {{"", "END"}}},
        CarriageCase{.name = "a tab past column 72 then a character wraps",
                     .runs = {{repeat("y", 75) + "\tz"}},
                     .sheets = {{repeat("y", 75), "z"}}},
        CarriageCase{.name = "FF ends the sheet and the line end starts the next one down",
                     .runs = {{"page 1\r\n\f\r\npage 2\r\n"}},
                     .sheets = {{"page 1"}, {"", "page 2"}}},
        CarriageCase{.name = "FF inside a line ends the printed line, not the sheet",
                     .runs = {{"before\fafter\r\n"}},
                     .sheets = {{"before", "after"}}},
        CarriageCase{.name = "FF ending a line keeps the page, whose own FF line ejects",
                     .runs = {{"text\f\r\nmore\r\n"}, {"\f\r\n"}, {"next\r\n"}},
                     .sheets = {{"text", "", "more"}, {"", "next"}}},
        CarriageCase{.name = "FF after blanks or over a returned line ends the line",
                     .runs = {{"   \fx\r\nabc\r\fdef\r\n"}},
                     .sheets = {{"", "x", "abc", "def"}}},
        CarriageCase{.name = "VT ends the printed line and never the sheet",
                     .runs = {{"a\vb\r\n\v\vc\r\n"}},
                     .sheets = {{"a", "b", "", "", "c"}}},
        CarriageCase{.name = "the line end after the last FF gives no sheet",
                     .runs = {{"last\r\n\f\r\n"}},
                     .sheets = {{"last"}}},
        CarriageCase{.name = "two FF in a row give one empty sheet",
                     .runs = {{"odd\r\n\f\f\r\n"}},
                     .sheets = {{"odd"}, {}}},
        CarriageCase{.name = "nothing but FF gives empty sheets",
                     .runs = {{"\f\f\f"}},
                     .sheets = {{}, {}, {}}},
        CarriageCase{.name = "other control bytes print nothing",
                     .runs = {{std::string("a\0b\x1B\x01\x7F", 6), TextEncoding::Cp437}},
                     .sheets = {{"ab\u2302"}}},
        CarriageCase{.name = "Cyrillic counts one column a letter",
                     .runs = {{repeat("\u0436", 81)}},
                     .sheets = {{repeat("\u0436", 80), "\u0436"}}},
        CarriageCase{.name = "a wide character at column 79 goes to the next line",
                     .runs = {{k79 + "\u6F22x"}},
                     .sheets = {{k79, "\u6F22x"}}},
        CarriageCase{.name = "a wide character at column 78 fits",
                     .runs = {{k79.substr(0, 78) + "\u6F22x"}},
                     .sheets = {{k79.substr(0, 78) + "\u6F22", "x"}}},
        CarriageCase{.name = "a narrow character over a wide one clears its other half",
                     .runs = {{"\u6F22\u6F22\b\bx"}},
                     .sheets = {{"\u6F22x"}}},
        CarriageCase{.name = "combining marks join the cell before",
                     .runs = {{"e\u0301\u0302z"}},
                     .sheets = {{"e\u0301\u0302z"}}},
        CarriageCase{.name = "a combining mark at column 80 stays on the line",
                     .runs = {{k79 + "e\u0301x"}},
                     .sheets = {{k79 + "e\u0301", "x"}}},
        CarriageCase{.name = "cp437 bytes print as their characters",
                     .runs = {{"\xC9\xCD\xBB \x81\x84 \xB0\xB1\xB2\xDB", TextEncoding::Cp437}},
                     .sheets = {{"\u2554\u2550\u2557 \u00FC\u00E4 \u2591\u2592\u2593\u2588"}}},
        CarriageCase{.name = "cp437 counts a column a byte",
                     .runs = {{repeat("\xCD", 81), TextEncoding::Cp437}},
                     .sheets = {{repeat("\u2550", 80), "\u2550"}}},
        CarriageCase{.name = "invalid UTF-8 prints the bytes as cp437",
                     .runs = {{"a\xC3(\xFF\x80z"}},
                     .sheets = {{"a\u251C(\u00A0\u00C7z"}}},
        CarriageCase{.name = "a character cut between runs is joined",
                     .runs = {{"a\xE6"}, {"\xBC\xA2z"}},
                     .sheets = {{"a\u6F22z"}}},
        CarriageCase{.name = "a cut character before a cp437 run prints its bytes",
                     .runs = {{"a\xC3"}, {"\xB0", TextEncoding::Cp437}},
                     .sheets = {{"a\u251C\u2591"}}},
        CarriageCase{.name = "a cut character at the end prints its bytes",
                     .runs = {{"a\xE6\xBC"}},
                     .sheets = {{"a\u00B5\u255D"}}},
        CarriageCase{.name = "letters struck twice copy once",
                     .runs = {{"B\bBO\bOL\bLD\bD"}},
                     .sheets = {{"BOLD"}}},
        CarriageCase{.name = "underlined letters copy as the letters",
                     .runs = {{"_\bu_\bn A\b_B\b_"}},
                     .sheets = {{"un AB"}}},
        CarriageCase{.name = "a line underlined after a carriage return",
                     .runs = {{"under line\r_____ ____"}},
                     .sheets = {{"under line"}}},
        CarriageCase{.name = "accents struck over letters compose",
                     .runs = {{"e\b'a\b`n\b~u\b\"c\b,\r\n'\be"}},
                     .sheets = {{"\u00E9\u00E0\u00F1\u00FC\u00E7", "\u00E9"}}},
        CarriageCase{.name = "an accent no letter composes with stays a mark",
                     .runs = {{"q\b'"}},
                     .sheets = {{"q\u0301"}}},
        CarriageCase{.name = "a wide character over a narrow one takes its place",
                     .runs = {{"ab\b\b\u6F22"}},
                     .sheets = {{"\u6F22"}}}),
    CaseNamed());

// A suite of its own because the same bytes give other sheets here: "\f\f\f" ejects three empty
// sheets in the suite above and none in this one.
class MarkedPageEndsTest : public ::testing::TestWithParam<CarriageCase> {};

// Where the sender marks its page ends, only the form feed marked ejects the sheet; every other
// form feed, like a vertical tab, ends the printed line it stands in and does nothing at the
// start of an empty one.
TEST_P(MarkedPageEndsTest, EjectTheSheetOnlyAtTheFormFeedMarked) {
  EXPECT_EQ(printAll(GetParam().runs, PageEnds::Marked), GetParam().sheets);
}

// One mark serves one form feed. In the marked run "\f\r\n\f\r\nb\r\n\f\r\n" the first ejects "a",
// its line end leaves an empty line, the second does nothing so that its line end leaves another,
// then comes "b", and the last does nothing either: {"", "", "b"}. A vertical tab on an empty line
// also differs from the suite above, where each one adds an empty line.
INSTANTIATE_TEST_SUITE_P(
    Streams, MarkedPageEndsTest,
    ::testing::Values(
        CarriageCase{.name = "the marked FF ends the sheet and the line end starts the next one",
                     .runs = {{"page 1\r\n"}, {.bytes = "\f\r\n", .pageEnd = true}, {"page 2\r\n"}},
                     .sheets = {{"page 1"}, {"", "page 2"}}},
        CarriageCase{
            .name = "a line holding only FF prints as an empty line",
            .runs = {{"a\r\n\f\r\nb\r\n"}, {.bytes = "\f\r\n", .pageEnd = true}, {"\f\r\nc\r\n"}},
            .sheets = {{"a", "", "b"}, {"", "", "c"}}},
        CarriageCase{.name = "a line holding only FF before the first mark keeps the sheet",
                     .runs = {{"\f\r\nx\r\n"}},
                     .sheets = {{"", "x"}}},
        CarriageCase{.name = "FF or VT inside or ending a line ends the printed line",
                     .runs = {{"before\fafter\vx\r\nend\f\r\nmore\r\n"}},
                     .sheets = {{"before", "after", "x", "end", "", "more"}}},
        CarriageCase{.name = "FF and VT at the start of an empty line do nothing",
                     .runs = {{"a\r\n\v\r\n\f\v\fb\r\n"}},
                     .sheets = {{"a", "", "b"}}},
        CarriageCase{.name = "two marked FF in a row give one empty sheet",
                     .runs = {{"odd\r\n"},
                              {.bytes = "\f\r\n", .pageEnd = true},
                              {.bytes = "\f\r\n", .pageEnd = true}},
                     .sheets = {{"odd"}, {}}},
        CarriageCase{.name = "the mark goes with the next FF of a longer run",
                     .runs = {{"a\r\n"}, {.bytes = "\f\r\n\f\r\nb\r\n\f\r\n", .pageEnd = true}},
                     .sheets = {{"a"}, {"", "", "b"}}},
        CarriageCase{
            .name = "nothing but FF unmarked gives no sheet", .runs = {{"\f\f\f"}}, .sheets = {}}),
    CaseNamed());

// No page end is marked, so the sheets here are ejected by form feeds on empty lines, which the
// constructor's default mode has to allow.
TEST(TextCarriageHandlerTest, StopsWhenASheetIsNotTaken) {
  int offered = 0;
  // Takes the first sheet (1 < 2) and refuses the second (2 < 2 is false), counting both.
  TextCarriage carriage([&offered](const PrintedSheet&) { return ++offered < 2; });
  EXPECT_TRUE(carriage.print("one\r\n\f", TextEncoding::Utf8));
  // The refusal comes in the middle of the run, at the form feed after "two", and print has to
  // report it.
  EXPECT_FALSE(carriage.print("two\r\n\fthree\r\n\f", TextEncoding::Utf8));
  // Had the carriage gone on after the refusal, the sheet with "three" would have made this 3.
  EXPECT_EQ(offered, 2);
}

}  // namespace
}  // namespace leafturn::host
