/*
 * Checks where an output channel breaks lines and how far it moves between printed items. Each
 * test uses a recording channel that keeps its output as a list of lines, brings it to a starting
 * column with plain text, prints items and compares the lines or the column. An item is first
 * fitted to the line and then written, and its separator takes effect afterwards. Numbers take the
 * same path with their leading sign or blank and trailing blank counted in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingChannel.h"

namespace leafturn {
namespace {

using Lines = std::vector<std::string>;

// Fills the line with one x for each column. At column 80 of 80 the line is full but not yet
// ended, which the cases starting there rely on.
testing::RecordingChannel channelAt(int column, int width = 80) {
  testing::RecordingChannel channel(width);
  channel.writeText(std::string(column, 'x'));
  return channel;
}

struct FitCase {
  int column;
  int length;
  bool lineEnded;
};

class FitRule : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitRule, EndsTheLineOnlyWhenTheItemDoesNotFitAndTheLineIsNotEmpty) {
  const FitCase c = GetParam();
  auto channel = channelAt(c.column);
  channel.printItem(std::string(c.length, 'i'), ItemSeparator::Adjacent);
  // An ended line leaves the x's alone on the first line and puts the item at the start of the
  // second.
  const Lines expected = c.lineEnded
                             ? Lines{std::string(c.column, 'x'), std::string(c.length, 'i')}
                             : Lines{std::string(c.column, 'x') + std::string(c.length, 'i')};
  EXPECT_EQ(channel.lines, expected);
}

// An item stays when column plus length is at most 80: 76 + 4 fits, 77 + 4 = 81 does not. At
// column 0 it stays whatever its length, since ending an empty line would gain no room.
INSTANTIATE_TEST_SUITE_P(OnAnEightyColumnDevice, FitRule,
                         ::testing::Values(FitCase{0, 80, false},   // exactly fills the line
                                           FitCase{0, 120, false},  // too long, but nothing to end
                                           FitCase{1, 79, false}, FitCase{1, 80, true},
                                           FitCase{77, 4, true}, FitCase{76, 4, false},
                                           FitCase{80, 0, false},  // an empty item always fits
                                           FitCase{80, 1, true}));

TEST(FitRule, NeverEndsALineOnAnUnlimitedDevice) {
  auto channel = channelAt(250, OutputChannel::kUnlimitedWidth);
  channel.printItem(std::string(100, 'i'), ItemSeparator::Adjacent);
  EXPECT_EQ(channel.lines.size(), 1u);
}

// The number 60 is written as four bytes with its blanks. From column 77 its digits would still
// end at 80, but the trailing blank would not fit, so the line is ended.
TEST(FitRule, CountsTheTrailingBlankOfANumber) {
  auto fits = channelAt(76);
  fits.printItem(60.0, ItemSeparator::Adjacent);
  EXPECT_EQ(fits.lines, Lines{std::string(76, 'x') + " 60 "});
  auto breaks = channelAt(77);
  breaks.printItem(60.0, ItemSeparator::Adjacent);
  EXPECT_EQ(breaks.lines, (Lines{std::string(77, 'x'), " 60 "}));
}

struct ZoneCase {
  int column;
  int blanks;      // -1: the line is ended instead
  int nextColumn;  // where the following item starts
};

class ZoneStep : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(ZoneStep, MovesToTheNextZoneStartOrEndsTheLine) {
  const ZoneCase c = GetParam();
  auto channel = channelAt(c.column);
  // The empty item writes nothing, so whatever changes is the work of the separator.
  channel.printItem("", ItemSeparator::NextZone);
  if (c.blanks < 0) {
    EXPECT_EQ(channel.lines, (Lines{std::string(c.column, 'x'), ""}));
  } else {
    EXPECT_EQ(channel.lines, Lines{std::string(c.column, 'x') + std::string(c.blanks, ' ')});
  }
  EXPECT_EQ(channel.column(), c.nextColumn);
}

// Zones are 14 columns wide, and a position on a zone start moves on a whole zone, as from 14 to
// 28. The step is taken only if the zone it reaches fits completely: from 55 it goes to 56, which
// ends at 70, but from 56 the next zone would run from 70 to 84, past 80, so the line is ended.
INSTANTIATE_TEST_SUITE_P(OnAnEightyColumnDevice, ZoneStep,
                         ::testing::Values(ZoneCase{0, 14, 14}, ZoneCase{13, 1, 14},
                                           ZoneCase{14, 14, 28}, ZoneCase{25, 3, 28},
                                           ZoneCase{27, 1, 28}, ZoneCase{28, 14, 42},
                                           ZoneCase{41, 1, 42}, ZoneCase{55, 1, 56},
                                           ZoneCase{56, -1, 0}, ZoneCase{69, -1, 0},
                                           ZoneCase{70, -1, 0}, ZoneCase{80, -1, 0}));

// Steps from 70 to 84 and 98 on one line, where a width of 80 would have ended it at the first
// step.
TEST(ZoneStep, AlwaysReachesTheNextZoneOnAnUnlimitedDevice) {
  auto channel = channelAt(70, OutputChannel::kUnlimitedWidth);
  channel.printItem("", ItemSeparator::NextZone);
  EXPECT_EQ(channel.column(), 84);
  channel.printItem("", ItemSeparator::NextZone);
  EXPECT_EQ(channel.column(), 98);
  EXPECT_EQ(channel.lines.size(), 1u);
}

TEST(ZoneStep, PutsANumberAfterItsSignInTheNextZone) {
  struct Case {
    std::string text;
    double number;
    std::string line;
  };
  // This text is 25 columns long, so three blanks lead to column 28, and the fourth blank before
  // 60 is the number's own place for a sign.
  const std::string linesPerPage = "            LINES/PAGE = ";
  for (const Case& c :
       {Case{linesPerPage, 60, linesPerPage + "    60 "},
        Case{std::string(27, 't'), 7, std::string(27, 't') + "  7 "},
        Case{std::string(28, 't'), 7, std::string(28, 't') + std::string(14, ' ') + " 7 "}}) {
    testing::RecordingChannel channel(80);
    channel.printItem(c.text, ItemSeparator::NextZone);
    channel.printItem(c.number, ItemSeparator::LineEnd);
    EXPECT_EQ(channel.lines, (Lines{c.line, ""})) << c.text;
  }
}

// An empty item with LineEnd still ends a line, which leaves the empty second one. The minus of -1
// stands where a positive number has its blank.
TEST(ItemSeparator, LineEndEndsTheLineAndAdjacentDoesNot) {
  testing::RecordingChannel channel(80);
  channel.printItem("a", ItemSeparator::Adjacent);
  channel.printItem("b", ItemSeparator::LineEnd);
  channel.printItem("", ItemSeparator::LineEnd);
  channel.printItem(-1.0, ItemSeparator::Adjacent);
  EXPECT_EQ(channel.lines, (Lines{"ab", "", "-1 "}));
}

}  // namespace
}  // namespace leafturn
