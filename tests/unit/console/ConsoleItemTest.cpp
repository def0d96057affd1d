/*
 * Checks where printItem puts whole items, texts or numbers, and what the separator after each one
 * does to the cursor. An item that does not fit in the rest of the row starts on a new one, unless
 * it already stands at the row's start, where it simply runs on. The fixture sets the window to
 * rows 7 to 25, so printing without a locate begins at row 7.
 */
#include <algorithm>
#include <string>
#include <utility>

#include "ConsoleFixture.h"

namespace leafturn {
namespace {

using testing::ConsoleFixture;
using Position = std::pair<int, int>;
const std::string kBlankRow(kScreenColumns, ' ');

class ConsoleItems : public ConsoleFixture {
 protected:
  void SetUp() override {
    console.clear();
    console.setTextWindow(7, 25);
  }
};

// The 80 bytes leave the pending wrap, which the line end uses up; "next" is therefore in row 8
// and not in row 9.
TEST_F(ConsoleItems, AnEightyByteLineEndsWithoutAnEmptyRow) {
  const std::string line(80, 'L');
  console.printItem(line, ItemSeparator::LineEnd);
  console.printItem("next", ItemSeparator::LineEnd);
  EXPECT_EQ(console.rowText(7), line);
  EXPECT_EQ(console.rowText(8).substr(0, 5), "next ");
  EXPECT_EQ(cursor(), Position(9, 1));
  EXPECT_EQ(device.completedLines.size(), 2u);
}

TEST_F(ConsoleItems, AnEmptyLineEndInThePendingWrapIsOneNewLine) {
  console.printItem(std::string(80, 'L'), ItemSeparator::Adjacent);
  ASSERT_EQ(cursor(), Position(7, 81));
  console.printItem("", ItemSeparator::LineEnd);
  EXPECT_EQ(cursor(), Position(8, 1));
  console.printItem("", ItemSeparator::LineEnd);
  EXPECT_EQ(cursor(), Position(9, 1));
}

// A new line would gain no room here, so the 83 bytes fill row 7 and leave 3 in row 8.
TEST_F(ConsoleItems, ALongTextAtColumn0RunsOnWithoutALineEndBeforeIt) {
  const std::string text = std::string(80, 'a') + "bcd";
  console.printItem(text, ItemSeparator::Adjacent);
  EXPECT_EQ(console.rowText(7), std::string(80, 'a'));
  EXPECT_EQ(console.rowText(8).substr(0, 4), "bcd ");
  EXPECT_EQ(cursor(), Position(8, 4));
}

// Column 77 counts from 0 and is locate's 78. The number takes four columns with its blanks, " 60
// ", and 77 + 4 = 81 exceeds 80.
TEST_F(ConsoleItems, ANumberAtColumn77StartsANewLine) {
  console.locate(10, 78);
  console.printItem(60.0, ItemSeparator::LineEnd);
  EXPECT_EQ(console.rowText(10), kBlankRow);
  EXPECT_EQ(console.rowText(11).substr(0, 5), " 60  ");
  EXPECT_EQ(cursor(), Position(12, 1));
}

// The text is 25 bytes long, so the next zone of 14 columns starts at 28, counted from 0. The
// number's leading blank stands there, and the digits follow in 29 and 30.
TEST_F(ConsoleItems, TheSettingsLineShowsSixtyInColumns29And30) {
  console.printItem("            LINES/PAGE = ", ItemSeparator::NextZone);
  console.printItem(60.0, ItemSeparator::LineEnd);
  EXPECT_EQ(console.rowText(7).substr(25, 7), "    60 ");
  EXPECT_EQ(console.rowText(7).substr(29, 2), "60");
  EXPECT_EQ(cursor(), Position(8, 1));
}

TEST_F(ConsoleItems, LocateThenAnEmptyLineLeavesTheCursorOnTheNextRow) {
  console.locate(12, 1);
  console.printItem("", ItemSeparator::LineEnd);
  EXPECT_EQ(cursor(), Position(13, 1));
}

// The missing-file message: six blanks, the name, and the closing text, each Adjacent.
struct MessageCase {
  int nameLength;
  int nameRow;     // the row where the name begins
  int closingRow;  // the row where the closing text begins
};

class MissingFileMessage : public ConsoleItems,
                           public ::testing::WithParamInterface<MessageCase> {};

// With 6 blanks and a closing text of 34, a name of 40 fills the row exactly: 6 + 40 + 34 = 80. At
// 41 the closing text moves down; at 75 the name does too, since 6 + 75 = 81.
TEST_P(MissingFileMessage, BreaksBeforeWhatNoLongerFits) {
  const MessageCase c = GetParam();
  const std::string name(c.nameLength, 'N');
  const std::string closing = " ....does NOT exist....try again. ";
  ASSERT_EQ(closing.size(), 34u);
  console.locate(10, 1);
  console.printItem("      ", ItemSeparator::Adjacent);
  console.printItem(name, ItemSeparator::Adjacent);
  console.printItem(closing, ItemSeparator::Adjacent);

  const int nameColumn = c.nameRow == 10 ? 6 : 0;
  EXPECT_EQ(console.rowText(10).substr(0, 6), "      ");
  // Limits the comparison to what the row can hold from the name's first column.
  const std::size_t shown = std::min<std::size_t>(name.size(), 80 - nameColumn);
  EXPECT_EQ(console.rowText(c.nameRow).substr(nameColumn, shown), name.substr(0, shown));
  const int closingColumn = c.closingRow == c.nameRow ? nameColumn + c.nameLength : 0;
  EXPECT_EQ(console.rowText(c.closingRow).substr(closingColumn, 34), closing);
  // A blank row here shows that the closing text did not run on. For a name of 80 the closing row
  // is 12, as the pending wrap adds no empty row.
  EXPECT_EQ(console.rowText(c.closingRow + 1), kBlankRow);
}

INSTANTIATE_TEST_SUITE_P(NameLengths, MissingFileMessage,
                         ::testing::Values(MessageCase{0, 10, 10}, MessageCase{40, 10, 10},
                                           MessageCase{41, 10, 11}, MessageCase{74, 10, 11},
                                           MessageCase{75, 11, 12}, MessageCase{80, 11, 12}));

}  // namespace
}  // namespace leafturn
