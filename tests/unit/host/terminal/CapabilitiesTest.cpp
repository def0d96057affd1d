/*
 * Checks the exact bytes that TerminalCapabilities returns for moves, scrolls, shifts and cursor
 * shapes. The first tests use tables built by hand, so they do not depend on the machine; the
 * later ones set TERM, load a terminfo entry and turn it into capabilities. TERM belongs to the
 * whole process, so whatever changes it keeps a copy of the earlier value and puts it back. A
 * string the terminal cannot provide is expected as an empty string, or as 0 for a line-drawing
 * character.
 */
#include "host/terminal/TerminalCapabilities.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ostream>
#include <string>

#include "TerminalFixtures.h"
#include "support/CaseName.h"

namespace leafturn::testing {
namespace {

using host::Capability;
using host::TerminalCapabilities;

// scrollUp picks by length: four newlines are as long as "\x1b[4S", 4 bytes each, and the tie goes
// to the newlines, while 19 newlines lose to the 5 bytes of "\x1b[19S".
TEST(TerminalCapabilitiesTest, ParameterisedStringsAreFormattedFromOne) {
  const TerminalCapabilities xterm = xtermCapabilities();
  // The xterm format holds %i, which adds 1 to both parameters, so moveTo has to pass 0 and 0 here
  // for its row 1 and column 1 to come out as 1;1.
  EXPECT_EQ(xterm.moveTo(1, 1), "\x1b[1;1H");
  EXPECT_EQ(xterm.moveTo(25, 80), "\x1b[25;80H");
  EXPECT_EQ(xterm.scrollRegion(7, 25), "\x1b[7;25r");
  EXPECT_EQ(xterm.scrollUp(1), "\n");
  EXPECT_EQ(xterm.scrollUp(4), "\n\n\n\n");
  EXPECT_EQ(xterm.scrollUp(19), "\x1b[19S");
  EXPECT_EQ(xterm.cursorStyle(3), "\x1b[3 q");
  EXPECT_EQ(xterm.resetCursorStyle(), "\x1b[2 q");
  EXPECT_EQ(xterm.lineDrawing('q'), 'q');
  // The pairs in the fixture have no entry for a capital Q, and 0 reports that.
  EXPECT_EQ(xterm.lineDrawing('Q'), 0);
}

TEST(TerminalCapabilitiesTest, MissingCapabilitiesFallBackOrStayEmpty) {
  // Entries not assigned here stay empty strings, which stand for capabilities the terminal lacks.
  TerminalCapabilities::Table table;
  table[static_cast<std::size_t>(Capability::ScrollForward)] = "\n";
  table[static_cast<std::size_t>(Capability::AltCharsetPairs)] = "qq";
  const TerminalCapabilities bare(table);
  EXPECT_EQ(bare.scrollRegion(7, 25), "") << "no region without csr";
  EXPECT_EQ(bare.scrollUp(3), "\n\n\n") << "ind repeated without indn";
  EXPECT_EQ(bare.cursorStyle(1), "") << "no cursor shape without Ss";
  EXPECT_EQ(bare.resetCursorStyle(), "");
  // The pair for q is in the table, but it is of no use without the string that switches to the
  // alternate set.
  EXPECT_EQ(bare.lineDrawing('q'), 0) << "no line drawing without smacs";
  EXPECT_EQ(bare.moveLeft(2), "") << "no move along the row without cub1 or cub";
  EXPECT_EQ(bare.moveToColumn(3), "");
  EXPECT_EQ(bare.deleteCharacter(), "");
}

// A terminal's moves along a row and shifts of its tail, as its own entry has them; `name` is
// the terminal's TERM.
struct RowMoveCase {
  // Also the value that the test puts into TERM, so it has to be the exact name of a terminfo
  // entry.
  const char* name;
  // The number in a field's name is the argument of the call: left4 is what moveLeft(4) must
  // return, column15 what moveToColumn(15) must.
  std::string left1, left4, left10, right1, right2, column15, deleted, inserted;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RowMoveCase; otherwise a failure prints the raw bytes of the struct.
void PrintTo(const RowMoveCase& c, std::ostream* out) {
  *out << c.name;
}

// Reads the entry of the case's terminal, with TERM restored afterwards.
class RowMovesTest : public ::testing::TestWithParam<RowMoveCase> {
 protected:
  // Runs after a failed expectation too, so one failing terminal does not leave its TERM to the
  // tests that follow.
  void TearDown() override {
    // A TERM that was not set is removed again, as an empty TERM would be a different environment.
    if (saved_ == nullptr) {
      unsetenv("TERM");
    } else {
      setenv("TERM", previous_.c_str(), 1);
    }
  }

  // Used after setenv for its null test alone: the text it points to may be gone once TERM
  // changes.
  const char* saved_ = getenv("TERM");
  // The copy that survives setenv. It is initialised from saved_ and so must be declared after it.
  const std::string previous_ = saved_ == nullptr ? "" : saved_;
};

// The moves along a row and the shifts of its tail, as each terminal's own entry has them: the
// shorter of the one-column move repeated and the move with a count, nothing where the entry has
// neither.
TEST_P(RowMovesTest, MovesAlongARowAndShiftsTakeTheShortestForm) {
  const RowMoveCase& c = GetParam();
  // Has to come before load, which finds its entry through TERM.
  setenv("TERM", c.name, 1);
  const TerminalCapabilities terminal =
      TerminalCapabilities::fromTerminfo(host::TerminfoEntry::load(-1), -1);
  EXPECT_EQ(terminal.moveLeft(1), c.left1);
  EXPECT_EQ(terminal.moveLeft(4), c.left4);
  // Ten backspaces would cost 10 bytes against 5 for the move with a count; at four both forms
  // cost 4 bytes and the backspaces win.
  EXPECT_EQ(terminal.moveLeft(10), c.left10);
  EXPECT_EQ(terminal.moveRight(1), c.right1);
  EXPECT_EQ(terminal.moveRight(2), c.right2);
  EXPECT_EQ(terminal.moveToColumn(15), c.column15);
  EXPECT_EQ(terminal.deleteCharacter(), c.deleted);
  EXPECT_EQ(terminal.insertCharacter(), c.inserted);
}

// The expected strings come from the terminfo database of the machine that runs the test. The
// entries differ in two places: linux inserts without a count where the others send a count of 1,
// and vt220 has no move to a column, so column15 is empty.
INSTANTIATE_TEST_SUITE_P(Terminals, RowMovesTest,
                         ::testing::Values(RowMoveCase{.name = "xterm-256color",
                                                       .left1 = "\b",
                                                       .left4 = "\b\b\b\b",
                                                       .left10 = "\x1b[10D",
                                                       .right1 = "\x1b[C",
                                                       .right2 = "\x1b[2C",
                                                       .column15 = "\x1b[15G",
                                                       .deleted = "\x1b[P",
                                                       .inserted = "\x1b[1@"},
                                           RowMoveCase{.name = "linux",
                                                       .left1 = "\b",
                                                       .left4 = "\b\b\b\b",
                                                       .left10 = "\x1b[10D",
                                                       .right1 = "\x1b[C",
                                                       .right2 = "\x1b[2C",
                                                       .column15 = "\x1b[15G",
                                                       .deleted = "\x1b[P",
                                                       .inserted = "\x1b[@"},
                                           RowMoveCase{.name = "vt220",
                                                       .left1 = "\b",
                                                       .left4 = "\b\b\b\b",
                                                       .left10 = "\x1b[10D",
                                                       .right1 = "\x1b[C",
                                                       .right2 = "\x1b[2C",
                                                       .column15 = "",
                                                       .deleted = "\x1b[P",
                                                       .inserted = "\x1b[1@"}),
                         CaseNamed());

TEST(TerminalCapabilitiesTest, ReadsTheTerminfoEntryOfTerm) {
  const char* saved = getenv("TERM");
  const std::string previous = saved == nullptr ? "" : saved;
  setenv("TERM", "xterm-256color", 1);
  // Each of the three objects has to be built while its own TERM is set. No expectation comes
  // before TERM is restored.
  const TerminalCapabilities xterm =
      TerminalCapabilities::fromTerminfo(host::TerminfoEntry::load(-1), -1);
  setenv("TERM", "no-such-terminal-anywhere", 1);
  const TerminalCapabilities unknown =
      TerminalCapabilities::fromTerminfo(host::TerminfoEntry::load(-1), -1);
  setenv("TERM", "dumb", 1);
  const TerminalCapabilities dumb =
      TerminalCapabilities::fromTerminfo(host::TerminfoEntry::load(-1), -1);
  if (saved == nullptr) {
    unsetenv("TERM");
  } else {
    setenv("TERM", previous.c_str(), 1);
  }
  const TerminalCapabilities expected = xtermCapabilities();
  // Compares the loaded entry with the handwritten fixture, so that the tests using
  // xtermCapabilities() stand for the real terminal.
  for (std::size_t i = 0; i < host::kCapabilityCount; ++i) {
    const auto capability = static_cast<Capability>(i);
    EXPECT_EQ(xterm.get(capability), expected.get(capability)) << "capability " << i;
  }
  // Without cursor addressing there is no screen to draw, so not one sequence is sent: not even
  // those the description has (dumb's bell), and none of the ANSI set.
  for (std::size_t i = 0; i < host::kCapabilityCount; ++i) {
    const auto capability = static_cast<Capability>(i);
    EXPECT_FALSE(unknown.has(capability)) << "unknown TERM, capability " << i;
    EXPECT_FALSE(dumb.has(capability)) << "dumb, capability " << i;
  }
  // With no string to format, the parameterised calls return nothing rather than a partial
  // sequence.
  EXPECT_EQ(unknown.moveTo(2, 3), "");
  EXPECT_EQ(dumb.scrollRegion(1, 25), "");
}

}  // namespace
}  // namespace leafturn::testing
