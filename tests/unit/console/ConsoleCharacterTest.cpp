/*
 * Writes single bytes to the text console and checks the cells, the cursor and what the recording
 * device was told. Tests set a starting state with fillScreen and placeCursor, write through
 * writeChar or writeText, then compare. A Position is row and column, both from 1, where column 81
 * means that column 80 was filled and the wrap to the next row is still pending. Bells, scrolls
 * and completed lines reach the device at once, while the image and the cursor are shown only by
 * refresh.
 */
#include <string>
#include <utility>

#include "ConsoleFixture.h"

namespace leafturn {
namespace {

using testing::ConsoleFixture;
using Position = std::pair<int, int>;

// The window at start is rows 1 to 24, so row 25 lies outside it from the beginning; several
// tables below depend on that separate row.
TEST_F(ConsoleFixture, StartsBlankWithTheStartUpWindowAndAHiddenCursor) {
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(console.rowText(row), std::string(80, ' ')) << row;
  }
  EXPECT_EQ(cursor(), Position(1, 1));
  EXPECT_EQ(console.windowTop(), 1);
  EXPECT_EQ(console.windowBottom(), 24);
  console.refresh();
  EXPECT_EQ(device.shownCursor, (CursorState{1, 1, CursorShape::Hidden}));
}

// Control bytes that only move the cursor (or ring), leaving every cell as it was.
struct MoveCase {
  const char* name;
  int top, bottom;  // the text window
  Position from;    // column 81: the pending wrap
  std::uint8_t byte;
  Position to;
};

class CursorMove : public ConsoleFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CursorMove, MovesTheCursorAndChangesNoCell) {
  const MoveCase c = GetParam();
  fillScreen(c.top, c.bottom);
  placeCursor(c.from.first, c.from.second);
  // Taken after the screen is filled and the cursor placed, so that only the byte under test can
  // make the images differ.
  const ScreenImage before = console.image();
  console.writeChar(c.byte);
  EXPECT_EQ(cursor(), c.to);
  EXPECT_EQ(console.image(), before);
  // Unchanged cells alone would not prove this, since the device is told of scrolls separately.
  EXPECT_TRUE(device.scrolls.empty());
  EXPECT_EQ(device.bells, c.byte == 7 ? 1 : 0);
}

// From the pending wrap, right behaves as from column 80 and goes to column 1 of the next row,
// while left also counts from column 80 and ends in 79. Up keeps the pending wrap, 81 staying 81.
// Row 25 below the window is closed in itself: left from its column 1 does not climb to row 24,
// and up does not leave it. Only the vertical tab does, going to the window's first row.
INSTANTIATE_TEST_SUITE_P(
    Table, CursorMove,
    ::testing::Values(MoveCase{"BellStays", 7, 25, {10, 5}, 7, {10, 5}},
                      MoveCase{"BellInPendingWrap", 7, 25, {10, 81}, 7, {10, 81}},
                      MoveCase{"VerticalTabGoesHome", 7, 25, {12, 30}, 11, {7, 1}},
                      MoveCase{"VerticalTabBelowWindow", 1, 20, {25, 30}, 11, {1, 1}},
                      MoveCase{"RightMoves", 7, 25, {10, 5}, 28, {10, 6}},
                      MoveCase{"RightFromColumn80", 7, 25, {10, 80}, 28, {11, 1}},
                      MoveCase{"RightFromPendingWrap", 7, 25, {10, 81}, 28, {11, 1}},
                      MoveCase{"RightStaysOnBottomRow", 7, 25, {25, 80}, 28, {25, 80}},
                      MoveCase{"RightStaysOnRow25BelowWindow", 1, 24, {25, 80}, 28, {25, 80}},
                      MoveCase{"LeftMoves", 7, 25, {10, 5}, 29, {10, 4}},
                      MoveCase{"LeftFromColumn1", 7, 25, {10, 1}, 29, {9, 80}},
                      MoveCase{"LeftFromPendingWrap", 7, 25, {10, 81}, 29, {10, 79}},
                      MoveCase{"LeftStaysOnTopRow", 7, 25, {7, 1}, 29, {7, 1}},
                      MoveCase{"LeftStaysOnRow25BelowWindow", 1, 24, {25, 1}, 29, {25, 1}},
                      MoveCase{"UpMoves", 7, 25, {10, 5}, 30, {9, 5}},
                      MoveCase{"UpKeepsPendingWrap", 7, 25, {10, 81}, 30, {9, 81}},
                      MoveCase{"UpStaysOnTopRow", 7, 25, {7, 5}, 30, {7, 5}},
                      MoveCase{"UpStaysBelowWindow", 1, 24, {25, 5}, 30, {25, 5}},
                      MoveCase{"DownMoves", 7, 25, {10, 5}, 31, {11, 5}},
                      MoveCase{"DownStaysOnBottomRow", 7, 25, {25, 5}, 31, {25, 5}},
                      MoveCase{"DownStaysBelowWindow", 1, 20, {25, 5}, 31, {25, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

struct NewLineCase {
  const char* name;
  int top, bottom;
  Position from;
  std::uint8_t byte;
  Position to;
  // True when the window has no next row to go to, so its contents must move up instead.
  bool scrolls;
};

class NewLineByte : public ConsoleFixture, public ::testing::WithParamInterface<NewLineCase> {};

TEST_P(NewLineByte, GoesToColumn1OfTheNextRowOrScrollsTheWindow) {
  const NewLineCase c = GetParam();
  fillScreen(c.top, c.bottom);
  placeCursor(c.from.first, c.from.second);
  // Read before the byte is written, because a scroll would move other text into this row.
  const std::string left = console.rowText(c.from.first);
  console.writeChar(c.byte);
  EXPECT_EQ(cursor(), c.to);
  // Exactly one line is completed even from the pending wrap: the waiting wrap and the new line
  // count as one, so {10, 81} leads to {11, 1} and not to row 12.
  ASSERT_EQ(device.completedLines.size(), 1u);
  EXPECT_EQ(device.completedLines[0], left);
  EXPECT_EQ(device.scrolls.size(), c.scrolls ? 1u : 0u);
}

// From row 25 below the window the cursor returns to the window's bottom row, 24, and the window
// scrolls.
INSTANTIATE_TEST_SUITE_P(
    Table, NewLineByte,
    ::testing::Values(NewLineCase{"LineFeed", 7, 25, {10, 5}, 10, {11, 1}, false},
                      NewLineCase{"CarriageReturn", 7, 25, {10, 5}, 13, {11, 1}, false},
                      NewLineCase{"InPendingWrap", 7, 25, {10, 81}, 13, {11, 1}, false},
                      NewLineCase{"OnBottomRow", 7, 20, {20, 5}, 10, {20, 1}, true},
                      NewLineCase{"OnRow25BelowWindow", 1, 24, {25, 5}, 13, {24, 1}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleFixture, StoresEveryOtherByteAsItsGlyph) {
  std::string glyphs;
  for (int byte = 0; byte < 256; ++byte) {
    const bool control = byte == 7 || byte == 9 || byte == 10 || byte == 11 || byte == 12 ||
                         byte == 13 || (byte >= 28 && byte <= 31);
    if (!control) glyphs.push_back(static_cast<char>(byte));
  }
  // Ten of the 256 bytes act as controls: 7, 9 to 13 and 28 to 31. That leaves 246 glyphs, among
  // them 0 and 8.
  ASSERT_EQ(glyphs.size(), 246u);
  console.writeText(glyphs);
  std::string cells;
  for (int row = 1; row <= 4; ++row) cells += console.rowText(row);
  EXPECT_EQ(cells.substr(0, glyphs.size()), glyphs);
  EXPECT_EQ(cells.substr(glyphs.size()), std::string(320 - glyphs.size(), ' '));
  // 246 is three full rows of 80 and 6 more, so the next free cell is row 4, column 7.
  EXPECT_EQ(cursor(), Position(4, 7));
  EXPECT_EQ(device.bells, 0);
}

TEST_F(ConsoleFixture, BackspaceIsAGlyphThatMovesOn) {
  console.writeText("ab\b");
  EXPECT_EQ(console.rowText(1).substr(0, 4), std::string("ab\b "));
  EXPECT_EQ(cursor(), Position(1, 4));
}

// From column 8 one blank is written and the cursor stands in 9; from 9 it takes eight, to 17.
// From 73 the blanks fill the row and leave the pending wrap. From 81 the wrap happens first, so
// the eight blanks are in row 11 and the cursor ends in column 9.
TEST_F(ConsoleFixture, TabWritesAtLeastOneBlankUpToAMultipleOfEight) {
  struct Case {
    int from;  // 1-based column, 81 is the pending wrap
    Position to;
  };
  for (const Case& c : {Case{1, {10, 9}}, Case{8, {10, 9}}, Case{9, {10, 17}}, Case{72, {10, 73}},
                        Case{73, {10, 81}}, Case{81, {11, 9}}}) {
    fillScreen(7, 25);
    placeCursor(10, c.from);
    console.writeChar(9);
    EXPECT_EQ(cursor(), c.to) << c.from;
    // After a wrap the blanks start in column 1 of the new row, not at the column the cursor came
    // from.
    const int first = c.from == 81 ? 1 : c.from;
    for (int column = first; column < c.to.second; ++column) {
      EXPECT_EQ(console.cell(c.to.first, column), ' ') << c.from << " column " << column;
    }
    // With the cursor in column 81 there is no cell under it to look at.
    if (c.to.second <= kScreenColumns) {
      // fillScreen marks a row with the letter of its number, '@' + 10 being 'J', so a surviving
      // mark shows that no blank too many was written.
      EXPECT_EQ(console.cell(c.to.first, c.to.second), '@' + c.to.first) << "stops at the cursor";
    }
  }
}

// Only window rows 7 to 20 lose their marks; the cursor goes to the window's first row, not to row
// 1 of the screen.
TEST_F(ConsoleFixture, FormFeedClearsLikeClear) {
  fillScreen(7, 20);
  placeCursor(12, 40);
  console.writeChar(12);
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(console.rowText(row), marked(row));
  for (int row = 7; row <= 20; ++row) EXPECT_EQ(console.rowText(row), std::string(80, ' '));
  for (int row = 21; row <= 24; ++row) EXPECT_EQ(console.rowText(row), marked(row));
  EXPECT_EQ(console.rowText(25), std::string(80, ' '));
  EXPECT_EQ(cursor(), Position(7, 1));
}

TEST_F(ConsoleFixture, GlyphInColumn80LeavesThePendingWrapAndTheNextGlyphWraps) {
  console.locate(3, 80);
  console.writeChar('a');
  EXPECT_EQ(cursor(), Position(3, 81));
  // The console reports column 80 during the pending wrap, as does the device after a refresh; the
  // fixture's cursor() is what tells 81 from 80.
  EXPECT_EQ(console.column(), 80);
  console.refresh();
  EXPECT_EQ(device.shownCursor.column, 80);
  // A full row is not yet a completed line. It becomes one when the next glyph wraps.
  EXPECT_TRUE(device.completedLines.empty());
  console.writeChar('b');
  EXPECT_EQ(console.cell(3, 80), 'a');
  EXPECT_EQ(console.cell(4, 1), 'b');
  EXPECT_EQ(cursor(), Position(4, 2));
  EXPECT_EQ(device.completedLines.size(), 1u);
}

TEST_F(ConsoleFixture, RefreshShowsTheImageWithTheStoredShape) {
  console.writeText("hi");
  console.setCursorShape(CursorShape::Block);
  EXPECT_EQ(device.shows, 0) << "setting the shape shows nothing";
  console.refresh();
  EXPECT_EQ(device.shows, 1);
  EXPECT_EQ(device.shown, console.image());
  EXPECT_EQ(device.shownCursor, (CursorState{1, 3, CursorShape::Block}));
}

TEST_F(ConsoleFixture, BellRingsTheDevice) {
  console.bell();
  console.writeText("\a\a");
  EXPECT_EQ(device.bells, 3);
  EXPECT_EQ(cursor(), Position(1, 1));
}

}  // namespace
}  // namespace leafturn
