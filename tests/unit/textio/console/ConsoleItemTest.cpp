/*
 * Exercises the printing of items on a console whose text window is rows 7 to 25: where a text or
 * number lands, when it moves to a new row, and what its separator then does. Each test prints one
 * or more items and compares the rows shown and the cursor. The recurring edge is the pending
 * wrap: after a write in column 80 the cursor reads column 81 on the same row, and the next item
 * or line end resolves it. Two tables carry the boundary arithmetic, one for the zone step and one
 * for a three-part message.
 */
#include <algorithm>
#include <string>
#include <utility>

#include "ConsoleFixture.h"
#include "support/CaseName.h"

namespace leafturn {
namespace {

using testing::ConsoleFixture;
using Position = std::pair<int, int>;
const std::string kBlankRow(kScreenColumns, ' ');

class ConsoleItems : public ConsoleFixture {
 protected:
  // The order matters: clearing comes first, while the starting window is in force, because a
  // clear under window 7 to 25 leaves rows 1 to 6 alone. Setting the window comes last and homes
  // the cursor to row 7, column 1, where the tests without a locate begin.
  void SetUp() override {
    console.clear();
    console.setTextWindow(7, 25);
  }
};

// The 80 letters fill row 7 and leave the wrap pending; the line end uses that wrap up instead of
// adding a row, so "next" lands on row 8. The device hears of two completed lines, one for each
// line end.
TEST_F(ConsoleItems, AnEightyByteLineEndsWithoutAnEmptyRow) {
  const std::string line(80, 'L');
  console.printItem(line, ItemSeparator::LineEnd);
  console.printItem("next", ItemSeparator::LineEnd);
  EXPECT_EQ(shownRow(7), line);
  EXPECT_EQ(shownRow(8).substr(0, 5), "next ");
  EXPECT_EQ(cursor(), Position(9, 1));
  EXPECT_EQ(device.completedLines.size(), 2u);
}

// Only the first empty line end meets the pending wrap, so it goes from (7, 81) to (8, 1); the
// second has no wrap to use up and moves a full row.
TEST_F(ConsoleItems, AnEmptyLineEndInThePendingWrapIsOneNewLine) {
  console.printItem(std::string(80, 'L'), ItemSeparator::Adjacent);
  ASSERT_EQ(cursor(), Position(7, 81));
  console.printItem("", ItemSeparator::LineEnd);
  EXPECT_EQ(cursor(), Position(8, 1));
  console.printItem("", ItemSeparator::LineEnd);
  EXPECT_EQ(cursor(), Position(9, 1));
}

// At the start of a row there is nothing to gain from a new line, so an 83-byte text is split
// after 80 and its last three letters go to row 8. The test name counts columns from 0, the cursor
// from 1.
TEST_F(ConsoleItems, ALongTextAtColumn0RunsOnWithoutALineEndBeforeIt) {
  const std::string text = std::string(80, 'a') + "bcd";
  console.printItem(text, ItemSeparator::Adjacent);
  EXPECT_EQ(shownRow(7), std::string(80, 'a'));
  EXPECT_EQ(shownRow(8).substr(0, 4), "bcd ");
  EXPECT_EQ(cursor(), Position(8, 4));
}

// From column 78 three cells remain, but 60 is written as " 60 ", four characters with its leading
// and trailing blanks. It is moved whole to row 11 and row 10 stays blank.
TEST_F(ConsoleItems, ANumberAtColumn77StartsANewLine) {
  console.locate(10, 78);
  console.printItem(60.0, ItemSeparator::LineEnd);
  EXPECT_EQ(shownRow(10), kBlankRow);
  EXPECT_EQ(shownRow(11).substr(0, 5), " 60  ");
  EXPECT_EQ(cursor(), Position(12, 1));
}

// The text is 25 characters long, so the zone step goes from column 26 to 29. The number's leading
// blank takes column 29 and its digits 30 and 31, which are offsets 29 and 30 in the row string.
TEST_F(ConsoleItems, TheSettingsLineShowsSixtyInColumns29And30) {
  console.printItem("            LINES/PAGE = ", ItemSeparator::NextZone);
  console.printItem(60.0, ItemSeparator::LineEnd);
  EXPECT_EQ(shownRow(7).substr(25, 7), "    60 ");
  EXPECT_EQ(shownRow(7).substr(29, 2), "60");
  EXPECT_EQ(cursor(), Position(8, 1));
}

// The zone step through the console's own hooks: its column counts the pending wrap as 80, and a
// step that does not fit is one new line, scrolling on the window's last row.
struct ZoneStepCase {
  const char* name;
  int row;
  int length;     // of the text written from column 1 before the step
  Position next;  // the cell where the following item lands
  int scrolls;
};

// GoogleTest finds this overload by the argument's namespace; without it a failing case would be
// printed as raw bytes.
void PrintTo(const ZoneStepCase& c, std::ostream* out) {
  *out << c.name;
}

class ZoneStep : public ConsoleItems, public ::testing::WithParamInterface<ZoneStepCase> {};

// The step itself shows nothing, so a "Z" printed after it marks the cell that it reached.
TEST_P(ZoneStep, TheZoneStepMovesToAZoneStartOrEndsTheRow) {
  const ZoneStepCase& c = GetParam();
  const std::uint64_t scrollsBefore = console.scrollCount();
  console.locate(c.row, 1);
  console.printItem(std::string(c.length, 't'), ItemSeparator::NextZone);
  console.printItem("Z", ItemSeparator::Adjacent);
  const int zRow = c.next.first, zColumn = c.next.second;
  EXPECT_EQ(cell(zRow, zColumn), 'Z');
  EXPECT_EQ(cursor(), Position(zRow, zColumn + 1));
  EXPECT_EQ(console.scrollCount() - scrollsBefore, static_cast<std::uint64_t>(c.scrolls));
  // Skipped after a scroll, since the written row has then moved up and the row number no longer
  // points to it.
  if (zColumn == 1 && c.scrolls == 0) {
    EXPECT_EQ(shownRow(c.row), std::string(c.length, 't') + std::string(80 - c.length, ' '))
        << "no blank is written when the step does not fit";
  }
}

// Zones start at columns 1, 15, 29, 43 and 57. After 55 letters the cursor is in column 56 and
// steps to 57; after 56 it is already in 57, and the step ends the row. With 80 letters the
// pending wrap and the step together make one new line, to row 11 and not 12.
INSTANTIATE_TEST_SUITE_P(
    Table, ZoneStep,
    ::testing::Values(
        ZoneStepCase{
            .name = "nothing before it", .row = 10, .length = 0, .next = {10, 15}, .scrolls = 0},
        ZoneStepCase{.name = "within the first zone",
                     .row = 10,
                     .length = 13,
                     .next = {10, 15},
                     .scrolls = 0},
        ZoneStepCase{.name = "the last zone that fits",
                     .row = 10,
                     .length = 55,
                     .next = {10, 57},
                     .scrolls = 0},
        ZoneStepCase{
            .name = "past the last zone", .row = 10, .length = 56, .next = {11, 1}, .scrolls = 0},
        ZoneStepCase{
            .name = "from column 80", .row = 10, .length = 79, .next = {11, 1}, .scrolls = 0},
        ZoneStepCase{.name = "from the pending wrap",
                     .row = 10,
                     .length = 80,
                     .next = {11, 1},
                     .scrolls = 0},
        ZoneStepCase{.name = "past the last zone on the last row",
                     .row = 25,
                     .length = 60,
                     .next = {25, 1},
                     .scrolls = 1},
        ZoneStepCase{.name = "from the pending wrap on the last row",
                     .row = 25,
                     .length = 80,
                     .next = {25, 1},
                     .scrolls = 1}),
    testing::CaseNamed());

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

void PrintTo(const MessageCase& c, std::ostream* out) {
  *out << "a name of " << c.nameLength << " characters";
}

class MissingFileMessage : public ConsoleItems,
                           public ::testing::WithParamInterface<MessageCase> {};

// GoogleTest accepts only letters, digits and underscores in these names and wants them distinct,
// so the PrintTo text with its blanks can't serve; the lengths in the table are all different.
std::string nameLengthName(const ::testing::TestParamInfo<MessageCase>& info) {
  return "NameLength" + std::to_string(info.param.nameLength);
}

TEST_P(MissingFileMessage, BreaksBeforeWhatNoLongerFits) {
  const MessageCase c = GetParam();
  const std::string name(c.nameLength, 'N');
  const std::string closing = " ....does NOT exist....try again. ";
  // The table's limits rest on this length: 6 + 40 + 34 is exactly 80.
  ASSERT_EQ(closing.size(), 34u);
  console.locate(10, 1);
  console.printItem("      ", ItemSeparator::Adjacent);
  console.printItem(name, ItemSeparator::Adjacent);
  console.printItem(closing, ItemSeparator::Adjacent);

  // Offsets from 0: the name follows the six blanks, or starts its own row.
  const int nameColumn = c.nameRow == 10 ? 6 : 0;
  EXPECT_EQ(shownRow(10).substr(0, 6), "      ");
  // The type is spelled out because the two arguments differ in type, and std::min would not
  // deduce one.
  const std::size_t visible = std::min<std::size_t>(name.size(), 80 - nameColumn);
  EXPECT_EQ(shownRow(c.nameRow).substr(nameColumn, visible), name.substr(0, visible));
  const int closingColumn = c.closingRow == c.nameRow ? nameColumn + c.nameLength : 0;
  EXPECT_EQ(shownRow(c.closingRow).substr(closingColumn, 34), closing);
  // A closing text that ends in column 80 must leave only a pending wrap, with nothing on the row
  // below.
  EXPECT_EQ(shownRow(c.closingRow + 1), kBlankRow);
}

// Each pair straddles a limit. A name of 40 lets the closing text end in column 80, and 41 pushes
// it to row 11. A name of 74 still fits after the six blanks, and 75 moves to row 11 itself, which
// sends the closing text to row 12. A name of 80 fills row 11, and its pending wrap must not cost
// a further row.
INSTANTIATE_TEST_SUITE_P(
    NameLengths, MissingFileMessage,
    ::testing::Values(MessageCase{.nameLength = 0, .nameRow = 10, .closingRow = 10},
                      MessageCase{.nameLength = 40, .nameRow = 10, .closingRow = 10},
                      MessageCase{.nameLength = 41, .nameRow = 10, .closingRow = 11},
                      MessageCase{.nameLength = 74, .nameRow = 10, .closingRow = 11},
                      MessageCase{.nameLength = 75, .nameRow = 11, .closingRow = 12},
                      MessageCase{.nameLength = 80, .nameRow = 11, .closingRow = 12}),
    nameLengthName);

}  // namespace
}  // namespace leafturn
