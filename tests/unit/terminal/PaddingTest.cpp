/*
 * Checks how TerminalPadding replaces the delay marks in terminfo strings, such as $<9>, with pad
 * characters or removes them, depending on the line's speed and flow control. A second test loads
 * the vt100 entry through TerminalCapabilities and checks that the strings come out without marks.
 */
#include "host/TerminalPadding.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "host/TerminalCapabilities.h"

namespace leafturn::testing {
namespace {

using host::Capability;
using host::TerminalCapabilities;
using host::TerminalPadding;
using Line = TerminalPadding::Line;

// A line that needs its delays: no XON/XOFF, 9600 baud at a padding rate of 1200; one
// millisecond is then 9600 / 9000 of a pad character, so 9 ms make 9 of them.
const Line kSlowLine{.xonXoff = false, .paddingBaudRate = 1200, .baudRate = 9600};

TEST(TerminalPaddingTest, DelayMarksBecomePadCharactersOnlyWhereTheLineNeedsThem) {
  const struct {
    const char* name;
    Line line;
    std::string capability;
    bool always;
    std::string sent;
  } cases[] = {
      {"xon: left out", {}, "\x1b[H\x1b[J$<50>", false, "\x1b[H\x1b[J"},
      {"in the middle", {}, "\x1b[m\x0f$<2>\x1b(B", false, "\x1b[m\x0f\x1b(B"},
      {"tenths and per line", {}, "a$<5.5*>b", false, "ab"},
      {"slow line", kSlowLine, "x$<9>", false, "x" + std::string(9, '\0')},
      {"own pad character",
       {.xonXoff = false, .paddingBaudRate = 1200, .padCharacter = '~', .baudRate = 9600},
       "$<9>y",
       false,
       "~~~~~~~~~y"},
      {"faster than pb needs none",
       {.xonXoff = false, .paddingBaudRate = 19200, .baudRate = 9600},
       "x$<9>",
       false,
       "x"},
      {"no pb: none", {.xonXoff = false, .baudRate = 9600}, "x$<9>", false, "x"},
      {"mandatory", {.baudRate = 9600}, "x$<9/>", false, "x" + std::string(9, '\0')},
      {"the bell always", {.baudRate = 9600}, "\a$<9>", true, "\a" + std::string(9, '\0')},
      {"no pad character: left out",
       {.noPadCharacter = true, .baudRate = 9600},
       "x$<9/>",
       false,
       "x"},
      {"not a mark", {}, "$<x>$5$<", false, "$<x>$5$<"},
      {"two marks", {}, "a$<1>b$<2>c", false, "abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TerminalPadding(c.line).apply(c.capability, c.always), c.sent) << c.name;
  }
}

// vt100's clear, cup and sgr0 carry delay marks; it has XON/XOFF, so they all go.
TEST(TerminalPaddingTest, TheVt100EntryIsSentWithoutItsMarks) {
  const char* saved = getenv("TERM");
  // Copied before setenv, which may overwrite or free the string that getenv points to.
  const std::string previous = saved == nullptr ? "" : saved;
  setenv("TERM", "vt100", 1);
  const TerminalCapabilities vt100 =
      TerminalCapabilities::fromTerminfo(host::TerminfoEntry::load(-1), -1);
  // TERM is put back before the first check, so a skip or a failure cannot leave vt100 set for
  // later tests. A variable that was unset is removed again, not set to an empty string.
  if (saved == nullptr) {
    unsetenv("TERM");
  } else {
    setenv("TERM", previous.c_str(), 1);
  }
  if (!vt100.has(Capability::EnableAltCharset)) GTEST_SKIP() << "no vt100 entry in terminfo";
  EXPECT_EQ(vt100.get(Capability::ClearScreen), "\x1b[H\x1b[J");
  // Row comes first, and both numbers are sent as given, so the arguments count from 1 as the
  // terminal does.
  EXPECT_EQ(vt100.moveTo(7, 12), "\x1b[7;12H");
  EXPECT_EQ(vt100.get(Capability::ExitAttributes), "\x1b[m\x0f");
  EXPECT_EQ(vt100.get(Capability::EnableAltCharset), "\x1b(B\x1b)0");
  EXPECT_EQ(vt100.cursorStyle(3), "") << "no Ss";
}

}  // namespace
}  // namespace leafturn::testing
