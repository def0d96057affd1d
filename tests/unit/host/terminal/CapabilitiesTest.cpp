#include "host/terminal/TerminalCapabilities.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "TerminalFixtures.h"

namespace leafturn::testing {
namespace {

using host::Capability;
using host::TerminalCapabilities;

TEST(TerminalCapabilitiesTest, ParameterisedStringsAreFormattedFromOne) {
  const TerminalCapabilities xterm = xtermCapabilities();
  EXPECT_EQ(xterm.moveTo(1, 1), "\x1b[1;1H");
  EXPECT_EQ(xterm.moveTo(25, 80), "\x1b[25;80H");
  EXPECT_EQ(xterm.scrollRegion(7, 25), "\x1b[7;25r");
  EXPECT_EQ(xterm.scrollUp(1), "\n");
  EXPECT_EQ(xterm.scrollUp(4), "\n\n\n\n");
  EXPECT_EQ(xterm.scrollUp(19), "\x1b[19S");
  EXPECT_EQ(xterm.cursorStyle(3), "\x1b[3 q");
  EXPECT_EQ(xterm.resetCursorStyle(), "\x1b[2 q");
  EXPECT_EQ(xterm.lineDrawing('q'), 'q');
  EXPECT_EQ(xterm.lineDrawing('Q'), 0);
}

TEST(TerminalCapabilitiesTest, MissingCapabilitiesFallBackOrStayEmpty) {
  TerminalCapabilities::Table table;
  table[static_cast<std::size_t>(Capability::ScrollForward)] = "\n";
  table[static_cast<std::size_t>(Capability::AltCharsetPairs)] = "qq";
  const TerminalCapabilities bare(table);
  EXPECT_EQ(bare.scrollRegion(7, 25), "") << "no region without csr";
  EXPECT_EQ(bare.scrollUp(3), "\n\n\n") << "ind repeated without indn";
  EXPECT_EQ(bare.cursorStyle(1), "") << "no cursor shape without Ss";
  EXPECT_EQ(bare.resetCursorStyle(), "");
  EXPECT_EQ(bare.lineDrawing('q'), 0) << "no line drawing without smacs";
}

TEST(TerminalCapabilitiesTest, ReadsTheTerminfoEntryOfTerm) {
  const char* saved = getenv("TERM");
  const std::string previous = saved == nullptr ? "" : saved;
  setenv("TERM", "xterm-256color", 1);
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
  EXPECT_EQ(unknown.moveTo(2, 3), "");
  EXPECT_EQ(dumb.scrollRegion(1, 25), "");
}

}  // namespace
}  // namespace leafturn::testing
