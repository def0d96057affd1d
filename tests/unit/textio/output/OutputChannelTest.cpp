/*
 * Checks how an output channel lays out items on a line: when an item moves to a new line, where
 * the next print zone starts and what each separator does afterwards. A RecordingChannel keeps the
 * lines, the last being the one still open, so a line that was just ended shows up as a trailing
 * "". Most tests bring a channel to a start column with filler text, print one item and compare
 * the recorded lines or the column.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingChannel.h"
#include "support/CaseName.h"

namespace leafturn {
namespace {

using Lines = std::vector<std::string>;

// Fills the first line with x up to the wanted column, counted from 0. Column 80 on a width of 80
// leaves a full line that is still open; the case with an empty item at column 80 depends on that.
testing::RecordingChannel channelAt(int column, int width = 80) {
  testing::RecordingChannel channel(width);
  channel.writeText(std::string(column, 'x'));
  return channel;
}

// The item moves to a new line when column + length exceeds 80 and the column is not 0. At column
// 76 a length of 4 gives 80 and fits; at 77 it gives 81 and does not.
struct FitCase {
  int column;
  int length;
  bool lineEnded;
};

void PrintTo(const FitCase& c, std::ostream* out) {
  *out << "an item of " << c.length << " at column " << c.column;
}

class FitRule : public ::testing::TestWithParam<FitCase> {};

std::string fitName(const ::testing::TestParamInfo<FitCase>& info) {
  return "Column" + std::to_string(info.param.column) + "Length" +
         std::to_string(info.param.length);
}

// The item is printed with Adjacent so that the separator adds nothing and a second line can come
// only from the fit rule.
TEST_P(FitRule, EndsTheLineOnlyWhenTheItemDoesNotFitAndTheLineIsNotEmpty) {
  const FitCase c = GetParam();
  auto channel = channelAt(c.column);
  channel.printItem(std::string(c.length, 'i'), ItemSeparator::Adjacent);
  const Lines expected = c.lineEnded
                             ? Lines{std::string(c.column, 'x'), std::string(c.length, 'i')}
                             : Lines{std::string(c.column, 'x') + std::string(c.length, 'i')};
  EXPECT_EQ(channel.lines, expected);
}

INSTANTIATE_TEST_SUITE_P(
    OnAnEightyColumnDevice, FitRule,
    ::testing::Values(
        FitCase{.column = 0, .length = 80, .lineEnded = false},   // exactly fills the line
        FitCase{.column = 0, .length = 120, .lineEnded = false},  // too long, but nothing to end
        FitCase{.column = 1, .length = 79, .lineEnded = false},
        FitCase{.column = 1, .length = 80, .lineEnded = true},
        FitCase{.column = 77, .length = 4, .lineEnded = true},
        FitCase{.column = 76, .length = 4, .lineEnded = false},
        FitCase{.column = 80, .length = 0, .lineEnded = false},  // an empty item always fits
        FitCase{.column = 80, .length = 1, .lineEnded = true}),
    fitName);

// The item is too long even for an empty line. The line in progress is ended once, then all 100
// characters stay together on the next.
TEST(FitRule, NeverCutsAnItemLongerThanTheLine) {
  auto channel = channelAt(50);
  channel.printItem(std::string(100, 'i'), ItemSeparator::Adjacent);
  EXPECT_EQ(channel.lines, (Lines{std::string(50, 'x'), std::string(100, 'i')}));
}

// The number 60 is written as " 60 ", four cells. At column 77 the sign cell and digits alone
// would end exactly at 80, so the break there happens only because the trailing blank counts too.
TEST(FitRule, CountsTheTrailingBlankOfANumber) {
  auto fits = channelAt(76);
  fits.printItem(60.0, ItemSeparator::Adjacent);
  EXPECT_EQ(fits.lines, Lines{std::string(76, 'x') + " 60 "});
  auto breaks = channelAt(77);
  breaks.printItem(60.0, ItemSeparator::Adjacent);
  EXPECT_EQ(breaks.lines, (Lines{std::string(77, 'x'), " 60 "}));
}

// Zones start at multiples of 14. From column 25 the next start is 28, hence 3 blanks. The step
// always moves on: a column that is itself a zone start, such as 14, gets a full 14 blanks.
struct ZoneCase {
  int column;
  int blanks;      // -1: the line is ended instead
  int nextColumn;  // where the following item starts
};

void PrintTo(const ZoneCase& c, std::ostream* out) {
  *out << "column " << c.column;
}

class ZoneStep : public ::testing::TestWithParam<ZoneCase> {};

std::string zoneName(const ::testing::TestParamInfo<ZoneCase>& info) {
  return "Column" + std::to_string(info.param.column);
}

// The item is empty, so whatever is added to the line comes from the NextZone separator.
TEST_P(ZoneStep, MovesToTheNextZoneStartOrEndsTheLine) {
  const ZoneCase c = GetParam();
  auto channel = channelAt(c.column);
  channel.printItem("", ItemSeparator::NextZone);
  // After the line is ended the new one is empty and the column is 0; no blanks are added to the
  // old line.
  if (c.blanks < 0) {
    EXPECT_EQ(channel.lines, (Lines{std::string(c.column, 'x'), ""}));
  } else {
    EXPECT_EQ(channel.lines, Lines{std::string(c.column, 'x') + std::string(c.blanks, ' ')});
  }
  EXPECT_EQ(channel.column(), c.nextColumn);
}

// The last usable zone start is 56. From there the next would be 70, but a zone of 14 from 70
// would need 84 columns, so from column 56 on the line is ended instead, even though 70 itself
// lies within the 80.
INSTANTIATE_TEST_SUITE_P(OnAnEightyColumnDevice, ZoneStep,
                         ::testing::Values(ZoneCase{.column = 0, .blanks = 14, .nextColumn = 14},
                                           ZoneCase{.column = 13, .blanks = 1, .nextColumn = 14},
                                           ZoneCase{.column = 14, .blanks = 14, .nextColumn = 28},
                                           ZoneCase{.column = 25, .blanks = 3, .nextColumn = 28},
                                           ZoneCase{.column = 27, .blanks = 1, .nextColumn = 28},
                                           ZoneCase{.column = 28, .blanks = 14, .nextColumn = 42},
                                           ZoneCase{.column = 41, .blanks = 1, .nextColumn = 42},
                                           ZoneCase{.column = 55, .blanks = 1, .nextColumn = 56},
                                           ZoneCase{.column = 56, .blanks = -1, .nextColumn = 0},
                                           ZoneCase{.column = 69, .blanks = -1, .nextColumn = 0},
                                           ZoneCase{.column = 70, .blanks = -1, .nextColumn = 0},
                                           ZoneCase{.column = 80, .blanks = -1, .nextColumn = 0}),
                         zoneName);

// Uses one channel throughout, so each step starts from the column the previous one left. Four
// steps stay on the first line and the fifth ends it, leaving 56 blanks behind.
TEST(ZoneStep, StepsFromZoneToZoneAlongOneLineUntilTheLastFullZone) {
  testing::RecordingChannel channel(80);
  for (int column : {14, 28, 42, 56}) {
    channel.printItem("", ItemSeparator::NextZone);
    EXPECT_EQ(channel.column(), column);
  }
  EXPECT_EQ(channel.lines.size(), 1u);
  channel.printItem("", ItemSeparator::NextZone);
  EXPECT_EQ(channel.lines, (Lines{std::string(56, ' '), ""}));
}

// The expected line holds the text, the blanks up to the next zone and then the number with its
// leading sign cell and trailing blank.
struct NumberInZoneCase {
  const char* name;
  std::string text;
  double number;
  std::string line;
};

void PrintTo(const NumberInZoneCase& c, std::ostream* out) {
  *out << c.name;
}

class NumberInZone : public ::testing::TestWithParam<NumberInZoneCase> {};

// LineEnd after the number opens a second, empty line, which is why "" is expected behind the
// text.
TEST_P(NumberInZone, PutsANumberAfterItsSignInTheNextZone) {
  const NumberInZoneCase& c = GetParam();
  testing::RecordingChannel channel(80);
  channel.printItem(c.text, ItemSeparator::NextZone);
  channel.printItem(c.number, ItemSeparator::LineEnd);
  EXPECT_EQ(channel.lines, (Lines{c.line, ""}));
}

// This text is 25 characters long, so 3 blanks lead to column 28. The blank for the sign follows,
// which makes the four blanks in front of 60.
const std::string kLinesPerPage = "            LINES/PAGE = ";

// One character decides a whole zone: a text of 27 needs a single blank to reach 28, while a text
// of 28 already stands on a zone start and moves on 14 columns to 42.
INSTANTIATE_TEST_SUITE_P(OnAnEightyColumnDevice, NumberInZone,
                         ::testing::Values(NumberInZoneCase{.name = "the settings line",
                                                            .text = kLinesPerPage,
                                                            .number = 60,
                                                            .line = kLinesPerPage + "    60 "},
                                           NumberInZoneCase{
                                               .name = "a text ending just before a zone",
                                               .text = std::string(27, 't'),
                                               .number = 7,
                                               .line = std::string(27, 't') + "  7 "},
                                           NumberInZoneCase{.name = "a text ending at a zone start",
                                                            .text = std::string(28, 't'),
                                                            .number = 7,
                                                            .line = std::string(28, 't') +
                                                                    std::string(14, ' ') + " 7 "}),
                         testing::CaseNamed());

// An empty item with LineEnd still ends a line, which gives the "" in the middle. The final -1 is
// printed with Adjacent, so its line stays open and no further "" follows.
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
