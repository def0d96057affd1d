/*
 * Checks what the console does with bytes written to it: which ones move the cursor, end a line,
 * clear or ring, and which are stored as glyphs. The table tests give each row its own letter, set
 * a text window, place the cursor, write one byte, and compare the console's cursor with the image
 * and records kept by the fake device. The device sees new cells and a new cursor only on a
 * refresh, so the fixture's cell and row readers refresh first. Positions are 1-based row and
 * column pairs. GoogleTest builds a new fixture for each test, so scrolls, bells and completed
 * lines start afresh.
 */
#include <string>
#include <utility>

#include "ConsoleFixture.h"
#include "support/CaseName.h"

namespace leafturn {
namespace {

using testing::ConsoleFixture;
using Position = std::pair<int, int>;

TEST_F(ConsoleFixture, StartsBlankWithTheStartUpWindowAndAHiddenCursor) {
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(shownRow(row), std::string(80, ' ')) << row;
  }
  EXPECT_EQ(cursor(), Position(1, 1));
  // The row reads above have already refreshed the device, so the start-up cursor has reached it
  // by now.
  EXPECT_EQ(device.shownCursor, (CursorState{1, 1, CursorShape::Hidden}));
  // Homing moves the cursor, so it has to follow the cursor checks; done first, it would hide a
  // wrong start position.
  EXPECT_EQ(windowTopByHoming(), 1);
  EXPECT_EQ(console.windowBottom(), 24);
}

// Control bytes that only move the cursor (or ring), leaving every cell as it was.
struct MoveCase {
  const char* name;
  int top, bottom;  // the text window
  Position from;    // column 81: the pending wrap
  std::uint8_t byte;
  // Column 81 here means that the wrap is still pending after the byte.
  Position to;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const MoveCase& c, std::ostream* out) {
  *out << c.name;
}

// The parameter interface is added to the fixture rather than TestWithParam, which would bring in
// a second Test base.
class CursorMove : public ConsoleFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CursorMove, MovesTheCursorAndChangesNoCell) {
  const MoveCase c = GetParam();
  fillScreen(c.top, c.bottom);
  placeCursor(c.from.first, c.from.second);
  // Taken after the cursor is placed, because placing it at column 81 writes an 'x' into column
  // 80, which would otherwise count as a change.
  const ScreenImage before = shown();
  console.writeChar(c.byte);
  // Read from the console, not the device: the device is shown column 80 for a pending wrap and
  // could not tell 81 from 80.
  EXPECT_EQ(cursor(), c.to);
  EXPECT_EQ(shown(), before);
  EXPECT_TRUE(device.scrolls.empty());
  EXPECT_EQ(device.bells, c.byte == 7 ? 1 : 0);
}

// The pending wrap counts as standing on column 80: left from 81 gives 79, and right gives column
// 1 of the next row, just as from 80. Up keeps the 81. Moves stop at the window's edges, and on
// row 25 below the window the cursor neither climbs into the window nor leaves the row; only the
// vertical tab takes it from there to the window's top.
INSTANTIATE_TEST_SUITE_P(
    Table, CursorMove,
    ::testing::Values(
        MoveCase{
            .name = "BellStays", .top = 7, .bottom = 25, .from = {10, 5}, .byte = 7, .to = {10, 5}},
        MoveCase{.name = "BellInPendingWrap",
                 .top = 7,
                 .bottom = 25,
                 .from = {10, 81},
                 .byte = 7,
                 .to = {10, 81}},
        MoveCase{.name = "VerticalTabGoesHome",
                 .top = 7,
                 .bottom = 25,
                 .from = {12, 30},
                 .byte = 11,
                 .to = {7, 1}},
        MoveCase{.name = "VerticalTabBelowWindow",
                 .top = 1,
                 .bottom = 20,
                 .from = {25, 30},
                 .byte = 11,
                 .to = {1, 1}},
        MoveCase{.name = "RightMoves",
                 .top = 7,
                 .bottom = 25,
                 .from = {10, 5},
                 .byte = 28,
                 .to = {10, 6}},
        MoveCase{.name = "RightFromColumn80",
                 .top = 7,
                 .bottom = 25,
                 .from = {10, 80},
                 .byte = 28,
                 .to = {11, 1}},
        MoveCase{.name = "RightFromPendingWrap",
                 .top = 7,
                 .bottom = 25,
                 .from = {10, 81},
                 .byte = 28,
                 .to = {11, 1}},
        MoveCase{.name = "RightStaysOnBottomRow",
                 .top = 7,
                 .bottom = 25,
                 .from = {25, 80},
                 .byte = 28,
                 .to = {25, 80}},
        MoveCase{.name = "RightStaysOnRow25BelowWindow",
                 .top = 1,
                 .bottom = 24,
                 .from = {25, 80},
                 .byte = 28,
                 .to = {25, 80}},
        MoveCase{.name = "LeftMoves",
                 .top = 7,
                 .bottom = 25,
                 .from = {10, 5},
                 .byte = 29,
                 .to = {10, 4}},
        MoveCase{.name = "LeftFromColumn1",
                 .top = 7,
                 .bottom = 25,
                 .from = {10, 1},
                 .byte = 29,
                 .to = {9, 80}},
        MoveCase{.name = "LeftFromPendingWrap",
                 .top = 7,
                 .bottom = 25,
                 .from = {10, 81},
                 .byte = 29,
                 .to = {10, 79}},
        MoveCase{.name = "LeftStaysOnTopRow",
                 .top = 7,
                 .bottom = 25,
                 .from = {7, 1},
                 .byte = 29,
                 .to = {7, 1}},
        MoveCase{.name = "LeftStaysOnRow25BelowWindow",
                 .top = 1,
                 .bottom = 24,
                 .from = {25, 1},
                 .byte = 29,
                 .to = {25, 1}},
        MoveCase{
            .name = "UpMoves", .top = 7, .bottom = 25, .from = {10, 5}, .byte = 30, .to = {9, 5}},
        MoveCase{.name = "UpKeepsPendingWrap",
                 .top = 7,
                 .bottom = 25,
                 .from = {10, 81},
                 .byte = 30,
                 .to = {9, 81}},
        MoveCase{.name = "UpStaysOnTopRow",
                 .top = 7,
                 .bottom = 25,
                 .from = {7, 5},
                 .byte = 30,
                 .to = {7, 5}},
        MoveCase{.name = "UpStaysBelowWindow",
                 .top = 1,
                 .bottom = 24,
                 .from = {25, 5},
                 .byte = 30,
                 .to = {25, 5}},
        MoveCase{.name = "DownMoves",
                 .top = 7,
                 .bottom = 25,
                 .from = {10, 5},
                 .byte = 31,
                 .to = {11, 5}},
        MoveCase{.name = "DownStaysOnBottomRow",
                 .top = 7,
                 .bottom = 25,
                 .from = {25, 5},
                 .byte = 31,
                 .to = {25, 5}},
        MoveCase{.name = "DownStaysBelowWindow",
                 .top = 1,
                 .bottom = 20,
                 .from = {25, 5},
                 .byte = 31,
                 .to = {25, 5}}),
    testing::CaseNamed());

struct NewLineCase {
  const char* name;
  int top, bottom;
  Position from;
  std::uint8_t byte;
  Position to;
  // True when the byte must scroll exactly once, false when it must not scroll at all.
  bool scrolls;
};

void PrintTo(const NewLineCase& c, std::ostream* out) {
  *out << c.name;
}

class NewLineByte : public ConsoleFixture, public ::testing::WithParamInterface<NewLineCase> {};

TEST_P(NewLineByte, GoesToColumn1OfTheNextRowOrScrollsTheWindow) {
  const NewLineCase c = GetParam();
  fillScreen(c.top, c.bottom);
  placeCursor(c.from.first, c.from.second);
  // The row has to be read before the byte is written, since a scroll replaces what it shows. In
  // the pending wrap case it ends in the 'x' that placing the cursor wrote.
  const std::string left = shownRow(c.from.first);
  console.writeChar(c.byte);
  EXPECT_EQ(cursor(), c.to);
  // Exactly one line is complete although the setup wrote 25 full rows: a full row only leaves a
  // wrap pending, and locating the cursor elsewhere completes nothing. The assertion also guards
  // the index below.
  ASSERT_EQ(device.completedLines.size(), 1u);
  EXPECT_EQ(device.completedLines[0], left);
  EXPECT_EQ(device.scrolls.size(), c.scrolls ? 1u : 0u);
}

// Line feed and carriage return act alike. A pending wrap adds no extra row: from column 81 of row
// 10 the cursor goes to row 11, not 12. From row 25 below a window ending at 24, the window
// scrolls and the cursor lands on row 24, yet the completed line is row 25.
INSTANTIATE_TEST_SUITE_P(Table, NewLineByte,
                         ::testing::Values(NewLineCase{.name = "LineFeed",
                                                       .top = 7,
                                                       .bottom = 25,
                                                       .from = {10, 5},
                                                       .byte = 10,
                                                       .to = {11, 1},
                                                       .scrolls = false},
                                           NewLineCase{.name = "CarriageReturn",
                                                       .top = 7,
                                                       .bottom = 25,
                                                       .from = {10, 5},
                                                       .byte = 13,
                                                       .to = {11, 1},
                                                       .scrolls = false},
                                           NewLineCase{.name = "InPendingWrap",
                                                       .top = 7,
                                                       .bottom = 25,
                                                       .from = {10, 81},
                                                       .byte = 13,
                                                       .to = {11, 1},
                                                       .scrolls = false},
                                           NewLineCase{.name = "OnBottomRow",
                                                       .top = 7,
                                                       .bottom = 20,
                                                       .from = {20, 5},
                                                       .byte = 10,
                                                       .to = {20, 1},
                                                       .scrolls = true},
                                           NewLineCase{.name = "OnRow25BelowWindow",
                                                       .top = 1,
                                                       .bottom = 24,
                                                       .from = {25, 5},
                                                       .byte = 13,
                                                       .to = {24, 1},
                                                       .scrolls = true}),
                         testing::CaseNamed());

TEST_F(ConsoleFixture, StoresEveryOtherByteAsItsGlyph) {
  std::string glyphs;
  for (int byte = 0; byte < 256; ++byte) {
    // Ten bytes are left out, six from 7 to 13 and four from 28 to 31, so 246 remain. Byte 8 is
    // not among the ten, and byte 0 is stored too.
    const bool control = byte == 7 || byte == 9 || byte == 10 || byte == 11 || byte == 12 ||
                         byte == 13 || (byte >= 28 && byte <= 31);
    if (!control) glyphs.push_back(static_cast<char>(byte));
  }
  ASSERT_EQ(glyphs.size(), 246u);
  console.writeText(glyphs);
  std::string cells;
  for (int row = 1; row <= 4; ++row) cells += shownRow(row);
  EXPECT_EQ(cells.substr(0, glyphs.size()), glyphs);
  // The 246 glyphs fill three rows of 80 and six cells of row 4, which puts the cursor at column
  // 7; the other 74 cells of that row must still be blank.
  EXPECT_EQ(cells.substr(glyphs.size()), std::string(320 - glyphs.size(), ' '));
  EXPECT_EQ(cursor(), Position(4, 7));
  EXPECT_EQ(device.bells, 0);
}

// Byte 8 erases nothing and does not step back: three bytes take three cells, leaving the cursor
// in column 4.
TEST_F(ConsoleFixture, BackspaceIsAGlyphThatMovesOn) {
  console.writeText("ab\b");
  EXPECT_EQ(shownRow(1).substr(0, 4), std::string("ab\b "));
  EXPECT_EQ(cursor(), Position(1, 4));
}

struct TabCase {
  const char* name;
  int from;  // 1-based column on row 10, 81 is the pending wrap
  Position to;
};

void PrintTo(const TabCase& c, std::ostream* out) {
  *out << c.name;
}

class Tab : public ConsoleFixture, public ::testing::WithParamInterface<TabCase> {};

TEST_P(Tab, TabWritesAtLeastOneBlankUpToAMultipleOfEight) {
  const TabCase& c = GetParam();
  fillScreen(7, 25);
  placeCursor(10, c.from);
  console.writeChar(9);
  EXPECT_EQ(cursor(), c.to);
  // A pending wrap is carried out before the tab, so its blanks begin at column 1 of the next row:
  // from 81 on row 10 they fill columns 1 to 8 of row 11.
  const int first = c.from == 81 ? 1 : c.from;
  for (int column = first; column < c.to.second; ++column) {
    EXPECT_EQ(cell(c.to.first, column), ' ') << "column " << column;
  }
  // The cell under the cursor must keep its row's letter, 'J' on row 10 or 'K' on row 11, which
  // catches one blank too many. When the tab ends at column 81 there is no such cell.
  if (c.to.second <= kScreenColumns) {
    EXPECT_EQ(cell(c.to.first, c.to.second), '@' + c.to.first) << "stops at the cursor";
  }
}

// Columns 8 and 9 are the two extremes: from 8 a single blank leads to column 9, while from 9,
// already a stop, eight blanks lead to 17.
INSTANTIATE_TEST_SUITE_P(
    Table, Tab,
    ::testing::Values(TabCase{.name = "from column 1", .from = 1, .to = {10, 9}},
                      TabCase{.name = "from column 8", .from = 8, .to = {10, 9}},
                      TabCase{.name = "from column 9", .from = 9, .to = {10, 17}},
                      TabCase{.name = "from column 72", .from = 72, .to = {10, 73}},
                      TabCase{
                          .name = "from column 73 to the pending wrap", .from = 73, .to = {10, 81}},
                      TabCase{.name = "from the pending wrap", .from = 81, .to = {11, 9}}),
    testing::CaseNamed());

// The clear covers the window and also row 25, though that lies outside it; the rows above the
// window and rows 21 to 24 between the two keep their letters. The cursor goes to the window's top
// left, wherever it was.
TEST_F(ConsoleFixture, FormFeedClearsLikeClear) {
  fillScreen(7, 20);
  placeCursor(12, 40);
  console.writeChar(12);
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(shownRow(row), marked(row));
  for (int row = 7; row <= 20; ++row) EXPECT_EQ(shownRow(row), std::string(80, ' '));
  for (int row = 21; row <= 24; ++row) EXPECT_EQ(shownRow(row), marked(row));
  EXPECT_EQ(shownRow(25), std::string(80, ' '));
  EXPECT_EQ(cursor(), Position(7, 1));
}

TEST_F(ConsoleFixture, GlyphInColumn80LeavesThePendingWrapAndTheNextGlyphWraps) {
  console.locate(3, 80);
  console.writeChar('a');
  EXPECT_EQ(cursor(), Position(3, 81));
  // The same state has two readings: cursorColumn gives 81 for the pending wrap, while column and
  // the device's cursor stay at 80.
  EXPECT_EQ(console.column(), 80);
  console.refresh();
  EXPECT_EQ(device.shownCursor.column, 80);
  // The line counts as completed only when the next glyph wraps, not when column 80 is filled, so
  // this check must come before 'b' is written.
  EXPECT_TRUE(device.completedLines.empty());
  console.writeChar('b');
  EXPECT_EQ(cell(3, 80), 'a');
  EXPECT_EQ(cell(4, 1), 'b');
  EXPECT_EQ(cursor(), Position(4, 2));
  EXPECT_EQ(device.completedLines.size(), 1u);
}

TEST_F(ConsoleFixture, RefreshShowsTheImageWithTheStoredShape) {
  console.writeText("hi");
  console.setCursorShape(CursorShape::Block);
  EXPECT_EQ(device.shows, 0) << "setting the shape shows nothing";
  console.refresh();
  EXPECT_EQ(device.shows, 1);
  // Read straight from the device, because the fixture's readers would refresh again and no longer
  // prove what this one refresh showed.
  EXPECT_EQ(device.row(1).substr(0, 3), "hi ");
  EXPECT_EQ(device.shownCursor, (CursorState{1, 3, CursorShape::Block}));
}

// The direct call and the two bytes in the text add up to three rings, and the bytes take no cell,
// so the cursor stays at the start.
TEST_F(ConsoleFixture, BellRingsTheDevice) {
  console.bell();
  console.writeText("\a\a");
  EXPECT_EQ(device.bells, 3);
  EXPECT_EQ(cursor(), Position(1, 1));
}

}  // namespace
}  // namespace leafturn
