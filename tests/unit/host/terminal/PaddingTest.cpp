/*
 * Checks what becomes of the delay marks, written as $<...>, inside terminfo strings. A
 * TerminalPadding is made from the properties of a line, and its apply returns the string with
 * each mark either removed or replaced by pad characters. The table of cases covers the reasons
 * for and against padding one at a time. The last test follows a real entry through
 * TerminalCapabilities, where the marks must be gone from the strings handed out.
 */
#include "host/terminal/TerminalPadding.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ostream>
#include <string>

#include "host/terminal/TerminalCapabilities.h"
#include "support/CaseName.h"

namespace leafturn::testing {
namespace {

using host::Capability;
using host::TerminalCapabilities;
using host::TerminalPadding;
using Line = TerminalPadding::Line;

// A line that needs its delays: no XON/XOFF, 9600 baud at a padding rate of 1200; one
// millisecond is then 9600 / 9000 of a pad character, so 9 ms make 9 of them.
const Line kSlowLine{.xonXoff = false, .paddingBaudRate = 1200, .baudRate = 9600};

// One string on one line. In the cases below an empty Line sends no padding for an ordinary mark,
// so a case names just the properties that matter to it.
struct PaddingCase {
  const char* name;
  Line line;
  std::string capability;
  // Makes an ordinary mark count like a mandatory one: with it "$<9>" is padded where the line
  // alone would leave it out.
  bool always;
  // A std::string because it may hold NUL bytes, the pad character when the line names no other; a
  // C string would end at the first one.
  std::string sent;
};

// Gives a failing case its name in the output instead of a dump of the struct's bytes.
void PrintTo(const PaddingCase& c, std::ostream* out) {
  *out << c.name;
}

class DelayMarks : public ::testing::TestWithParam<PaddingCase> {};

TEST_P(DelayMarks, DelayMarksBecomePadCharactersOnlyWhereTheLineNeedsThem) {
  const PaddingCase& c = GetParam();
  EXPECT_EQ(TerminalPadding(c.line).apply(c.capability, c.always), c.sent);
}

// What decides is seen by comparing neighbours. A line at 9600 baud below a padding rate of 19200
// gets none, nor does one without a padding rate. A slash in the mark overrides both the missing
// rate and flow control, but a line without a pad character still gets nothing. Text that merely
// resembles a mark passes unchanged: "$<x>" has no number, "$5" no bracket and the last "$<" no
// end.
INSTANTIATE_TEST_SUITE_P(
    Lines, DelayMarks,
    ::testing::Values(PaddingCase{.name = "xon: left out",
                                  .line = {},
                                  .capability = "\x1b[H\x1b[J$<50>",
                                  .always = false,
                                  .sent = "\x1b[H\x1b[J"},
                      PaddingCase{.name = "in the middle",
                                  .line = {},
                                  .capability = "\x1b[m\x0f$<2>\x1b(B",
                                  .always = false,
                                  .sent = "\x1b[m\x0f\x1b(B"},
                      PaddingCase{.name = "tenths and per line",
                                  .line = {},
                                  .capability = "a$<5.5*>b",
                                  .always = false,
                                  .sent = "ab"},
                      PaddingCase{.name = "slow line",
                                  .line = kSlowLine,
                                  .capability = "x$<9>",
                                  .always = false,
                                  .sent = "x" + std::string(9, '\0')},
                      PaddingCase{.name = "own pad character",
                                  .line = {.xonXoff = false,
                                           .paddingBaudRate = 1200,
                                           .padCharacter = '~',
                                           .baudRate = 9600},
                                  .capability = "$<9>y",
                                  .always = false,
                                  .sent = "~~~~~~~~~y"},
                      PaddingCase{
                          .name = "faster than pb needs none",
                          .line = {.xonXoff = false, .paddingBaudRate = 19200, .baudRate = 9600},
                          .capability = "x$<9>",
                          .always = false,
                          .sent = "x"},
                      PaddingCase{.name = "no pb: none",
                                  .line = {.xonXoff = false, .baudRate = 9600},
                                  .capability = "x$<9>",
                                  .always = false,
                                  .sent = "x"},
                      PaddingCase{.name = "mandatory",
                                  .line = {.baudRate = 9600},
                                  .capability = "x$<9/>",
                                  .always = false,
                                  .sent = "x" + std::string(9, '\0')},
                      PaddingCase{.name = "the bell always",
                                  .line = {.baudRate = 9600},
                                  .capability = "\a$<9>",
                                  .always = true,
                                  .sent = "\a" + std::string(9, '\0')},
                      PaddingCase{.name = "no pad character: left out",
                                  .line = {.noPadCharacter = true, .baudRate = 9600},
                                  .capability = "x$<9/>",
                                  .always = false,
                                  .sent = "x"},
                      PaddingCase{.name = "not a mark",
                                  .line = {},
                                  .capability = "$<x>$5$<",
                                  .always = false,
                                  .sent = "$<x>$5$<"},
                      PaddingCase{.name = "two marks",
                                  .line = {},
                                  .capability = "a$<1>b$<2>c",
                                  .always = false,
                                  .sent = "abc"}),
    CaseNamed());

// vt100's clear, cup and sgr0 carry delay marks; it has XON/XOFF, so they all go.
TEST(TerminalPaddingTest, TheVt100EntryIsSentWithoutItsMarks) {
  const char* saved = getenv("TERM");
  // Copied before setenv, which may invalidate the pointer from getenv.
  const std::string previous = saved == nullptr ? "" : saved;
  setenv("TERM", "vt100", 1);
  const TerminalCapabilities vt100 =
      TerminalCapabilities::fromTerminfo(host::TerminfoEntry::load(-1), -1);
  // Restored before the skip below, which leaves the test at once.
  if (saved == nullptr) {
    unsetenv("TERM");
  } else {
    setenv("TERM", previous.c_str(), 1);
  }
  // An entry that cannot be loaded gives no capabilities at all, so this one string tells whether
  // vt100 is installed. Without the skip its absence would look like a failure of the padding.
  if (!vt100.has(Capability::EnableAltCharset)) GTEST_SKIP() << "no vt100 entry in terminfo";
  // A mark left in place would be printed on the screen as text, since terminals do not interpret
  // it.
  EXPECT_EQ(vt100.get(Capability::ClearScreen), "\x1b[H\x1b[J");
  // The row and column must still be filled in after the mark is taken out of the format.
  EXPECT_EQ(vt100.moveTo(7, 12), "\x1b[7;12H");
  EXPECT_EQ(vt100.get(Capability::ExitAttributes), "\x1b[m\x0f");
  EXPECT_EQ(vt100.get(Capability::EnableAltCharset), "\x1b(B\x1b)0");
  EXPECT_EQ(vt100.cursorStyle(3), "") << "no Ss";
}

}  // namespace
}  // namespace leafturn::testing
