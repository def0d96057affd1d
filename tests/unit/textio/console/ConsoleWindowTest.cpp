/*
 * Checks the console's text window: what clearing blanks, what setting the window leaves alone,
 * which rows a scroll moves, and which calls are refused. The tests share one pattern: fillScreen
 * gives the rows recognisable marks under a chosen window, placeCursor puts the cursor somewhere
 * telling, one call is made, and then rows, cursor and window are compared. Rows outside the
 * window are compared too, since damage there is what a wrong window bound would cause. Row 25
 * needs special care, because it can be used even when the window ends above it.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ConsoleFixture.h"
#include "support/CaseName.h"
#include "textio/Fault.h"

namespace leafturn {
namespace {

using testing::ConsoleFixture;
using Position = std::pair<int, int>;
const std::string kBlankRow(kScreenColumns, ' ');

struct ClearCase {
  const char* name;
  int top, bottom;
  // A plain function pointer is enough here, as the functions in the table capture nothing.
  void (*clear)(Console&);
  std::vector<int> blanked;  // every other row keeps its mark
};

void PrintTo(const ClearCase& c, std::ostream* out) {
  *out << c.name;
}

// This wrapper and the next give two member functions the plain signature that ClearCase stores.
void clearScreen(Console& console) {
  console.clear();
}
void clearWindow(Console& console) {
  console.clearTextWindow();
}

// Both ends are included, so rows(7, 20) holds 14 rows; a first row after the last gives an empty
// list.
std::vector<int> rows(int first, int last) {
  std::vector<int> result;
  for (int row = first; row <= last; ++row) result.push_back(row);
  return result;
}

// For a window that ends above row 24 and a clear that also blanks row 25: rowsAnd25(7, 20) leaves
// out 21 to 24, which must keep their marks.
std::vector<int> rowsAnd25(int first, int last) {
  auto result = rows(first, last);
  result.push_back(25);
  return result;
}

class Clearing : public ConsoleFixture, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(Clearing, BlanksItsRowsAndHomesTheCursor) {
  const ClearCase& c = GetParam();
  fillScreen(c.top, c.bottom);
  // The cursor starts far from home, on the window's last row, so that a clear which forgets to
  // move it is noticed.
  placeCursor(c.bottom, 40);
  c.clear(console);
  // Walks the whole screen and not just the window, so a row blanked by mistake fails as surely as
  // one left marked.
  for (int row = 1; row <= kScreenRows; ++row) {
    const bool blanked = std::find(c.blanked.begin(), c.blanked.end(), row) != c.blanked.end();
    EXPECT_EQ(shownRow(row), blanked ? kBlankRow : marked(row)) << "row " << row;
  }
  EXPECT_EQ(cursor(), Position(c.top, 1));
  EXPECT_EQ(windowTopByHoming(), c.top);
  EXPECT_EQ(console.windowBottom(), c.bottom);
}

// The two calls differ only on row 25. For window 1 to 24, clear() blanks 1 to 25 and
// clearTextWindow() stops at 24; for 7 to 20, clear() adds row 25 and still spares 21 to 24. With
// a window down to 25 they blank the same rows. Rows above the window survive both.
INSTANTIATE_TEST_SUITE_P(Table, Clearing,
                         ::testing::Values(ClearCase{.name = "ClearStartUpWindow",
                                                     .top = 1,
                                                     .bottom = 24,
                                                     .clear = clearScreen,
                                                     .blanked = rows(1, 25)},
                                           ClearCase{.name = "ClearWindowStartUpWindow",
                                                     .top = 1,
                                                     .bottom = 24,
                                                     .clear = clearWindow,
                                                     .blanked = rows(1, 24)},
                                           ClearCase{.name = "Clear7To25",
                                                     .top = 7,
                                                     .bottom = 25,
                                                     .clear = clearScreen,
                                                     .blanked = rows(7, 25)},
                                           ClearCase{.name = "ClearWindow7To25",
                                                     .top = 7,
                                                     .bottom = 25,
                                                     .clear = clearWindow,
                                                     .blanked = rows(7, 25)},
                                           ClearCase{.name = "Clear7To20",
                                                     .top = 7,
                                                     .bottom = 20,
                                                     .clear = clearScreen,
                                                     .blanked = rowsAnd25(7, 20)},
                                           ClearCase{.name = "ClearWindow7To20",
                                                     .top = 7,
                                                     .bottom = 20,
                                                     .clear = clearWindow,
                                                     .blanked = rows(7, 20)}),
                         testing::CaseNamed());

// The window changes under a full screen with the cursor outside the new window, at (3, 40). The
// cells must stay equal to the image taken before the call, and only the cursor moves, to the new
// top row.
TEST_F(ConsoleFixture, SettingTheWindowBlanksNothingAndHomesTheCursor) {
  fillScreen();
  placeCursor(3, 40);
  const ScreenImage before = shown();
  console.setTextWindow(7, 25);
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(cursor(), Position(7, 1));
}

// A line end on the window's last row moves rows 8 to 25 up by one and blanks row 25. The mark of
// row 7 is lost, and rows 1 to 6 keep theirs.
TEST_F(ConsoleFixture, ScrollingMovesOnlyTheWindowRows) {
  fillScreen(7, 25);
  placeCursor(25, 10);
  console.endLine();
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(shownRow(row), marked(row)) << row;
  // Stops at 24, because row 25 receives no mark from below.
  for (int row = 7; row <= 24; ++row) EXPECT_EQ(shownRow(row), marked(row + 1)) << row;
  EXPECT_EQ(shownRow(25), kBlankRow);
  EXPECT_EQ(cursor(), Position(25, 1));
  // The device is told the scrolled range as a pair of top and bottom row, both included.
  EXPECT_EQ(device.scrolls, (std::vector<std::pair<int, int>>{{7, 25}}));
  EXPECT_EQ(console.scrollCount(), 1u);
  // The device hears of the row being left before it scrolls away.
  EXPECT_EQ(device.completedLines, std::vector<std::string>{marked(25)});
}

// Row 25 lies outside window 3 to 20, yet a new line there has no row below to go to. The window
// scrolls instead, and the cursor enters it on row 20; row 25 itself keeps its mark, as do 21 to
// 24.
TEST_F(ConsoleFixture, ANewLineOnRow25BelowTheWindowScrollsTheWindowOnly) {
  fillScreen(3, 20);
  placeCursor(25, 10);
  console.writeChar('\n');
  EXPECT_EQ(shownRow(2), marked(2));
  EXPECT_EQ(shownRow(19), marked(20));
  EXPECT_EQ(shownRow(20), kBlankRow);
  for (int row = 21; row <= 25; ++row) EXPECT_EQ(shownRow(row), marked(row)) << row;
  EXPECT_EQ(cursor(), Position(20, 1));
  EXPECT_EQ(device.scrolls, (std::vector<std::pair<int, int>>{{3, 20}}));
}

// With top and bottom equal there is no row to move up, so the scroll comes down to blanking row
// 9, the "abc" just written included. The neighbours on rows 8 and 10 show that the range did not
// spill over.
TEST_F(ConsoleFixture, AOneRowWindowScrollsByBlankingItsRow) {
  fillScreen(9, 9);
  console.writeText("abc\r");
  EXPECT_EQ(shownRow(8), marked(8));
  EXPECT_EQ(shownRow(9), kBlankRow);
  EXPECT_EQ(shownRow(10), marked(10));
  EXPECT_EQ(cursor(), Position(9, 1));
  EXPECT_EQ(console.scrollCount(), 1u);
}

TEST_F(ConsoleFixture, ScrollCountFollowsEveryScroll) {
  console.setTextWindow(7, 25);
  // The first 18 line ends walk the cursor from row 7 to row 25 without a scroll; each of the 5
  // after that scrolls once.
  for (int i = 0; i < 18 + 5; ++i) console.endLine();
  EXPECT_EQ(console.scrollCount(), 5u);
  EXPECT_EQ(device.scrolls.size(), 5u);
}

// Each refused call must leave window, cursor and cells exactly as they were.
struct RefusedCall {
  const char* name;
  int top, bottom;  // the window in force
  // std::function is needed here, because window() and locateAt() return lambdas that capture
  // their arguments, which a plain function pointer can't hold.
  std::function<void(Console&)> call;
  // The method name that the fault must report as its source.
  const char* origin;
};

void PrintTo(const RefusedCall& c, std::ostream* out) {
  *out << c.name;
}

class Refused : public ConsoleFixture, public ::testing::WithParamInterface<RefusedCall> {};

// Takes the screen image before the call, expects a fault from it, then compares cells, window and
// cursor with what was set up.
TEST_P(Refused, RaisesIllegalFunctionCallAndChangesNothing) {
  const RefusedCall& c = GetParam();
  fillScreen(c.top, c.bottom);
  // A pending wrap is the most fragile cursor state: a call that moved the cursor before checking
  // its arguments, or put it back by an ordinary locate, would lose column 81.
  placeCursor(c.top + 1, 81);
  const ScreenImage before = shown();
  try {
    c.call(console);
    // FAIL returns from the test at once, so the comparisons below run only after a fault was
    // caught.
    FAIL() << "no fault";
  } catch (const Fault& fault) {
    EXPECT_EQ(fault.code(), FaultCode::IllegalFunctionCall);
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(fault.origin(), c.origin);
  }
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(console.windowBottom(), c.bottom);
  EXPECT_EQ(cursor(), Position(c.top + 1, 81));
  EXPECT_EQ(windowTopByHoming(), c.top);
}

// The row and column numbers are captured by value, since the lambda is called long after this
// function has returned; a reference would dangle.
auto window(int top, int bottom) {
  return [=](Console& console) { console.setTextWindow(top, bottom); };
}
auto locateAt(int row, int column) {
  return [=](Console& console) { console.locate(row, column); };
}

// A window needs 1 <= top <= bottom <= 25, and each window case breaks part of that: (5, 4) is in
// range but reversed. A locate needs column 1 to 80 and a row in the window or row 25. So (21, 1)
// is refused under window 7 to 20, and (25, 81) shows that row 25 is exempt from the row rule
// only. Column 81 can be reached by writing, not by asking for it.
INSTANTIATE_TEST_SUITE_P(Table, Refused,
                         ::testing::Values(RefusedCall{.name = "WindowTopZero",
                                                       .top = 7,
                                                       .bottom = 25,
                                                       .call = window(0, 10),
                                                       .origin = "setTextWindow"},
                                           RefusedCall{.name = "WindowTopAfterBottom",
                                                       .top = 7,
                                                       .bottom = 25,
                                                       .call = window(5, 4),
                                                       .origin = "setTextWindow"},
                                           RefusedCall{.name = "WindowBottom26",
                                                       .top = 7,
                                                       .bottom = 25,
                                                       .call = window(1, 26),
                                                       .origin = "setTextWindow"},
                                           RefusedCall{.name = "WindowAllNegative",
                                                       .top = 7,
                                                       .bottom = 25,
                                                       .call = window(-3, -1),
                                                       .origin = "setTextWindow"},
                                           RefusedCall{.name = "LocateAboveWindow",
                                                       .top = 7,
                                                       .bottom = 25,
                                                       .call = locateAt(6, 1),
                                                       .origin = "locate"},
                                           RefusedCall{.name = "LocateRow26",
                                                       .top = 7,
                                                       .bottom = 25,
                                                       .call = locateAt(26, 1),
                                                       .origin = "locate"},
                                           RefusedCall{.name = "LocateColumn0",
                                                       .top = 7,
                                                       .bottom = 25,
                                                       .call = locateAt(12, 0),
                                                       .origin = "locate"},
                                           RefusedCall{.name = "LocateColumn81",
                                                       .top = 7,
                                                       .bottom = 25,
                                                       .call = locateAt(12, 81),
                                                       .origin = "locate"},
                                           RefusedCall{.name = "LocateBetweenWindowAnd25",
                                                       .top = 7,
                                                       .bottom = 20,
                                                       .call = locateAt(21, 1),
                                                       .origin = "locate"},
                                           RefusedCall{.name = "LocateBelowWindowBadColumn",
                                                       .top = 7,
                                                       .bottom = 20,
                                                       .call = locateAt(25, 81),
                                                       .origin = "locate"}),
                         testing::CaseNamed());

struct LocateCase {
  const char* name;
  int top, bottom, row, column;
};

void PrintTo(const LocateCase& c, std::ostream* out) {
  *out << c.name;
}

class Locate : public ConsoleFixture, public ::testing::WithParamInterface<LocateCase> {};

// The counterpart of the refusals above: these positions are accepted exactly as given, and moving
// the cursor changes no cell.
TEST_P(Locate, LocateAcceptsTheWindowAndRow25BelowIt) {
  const LocateCase& c = GetParam();
  fillScreen(c.top, c.bottom);
  const ScreenImage before = shown();
  console.locate(c.row, c.column);
  EXPECT_EQ(cursor(), Position(c.row, c.column));
  EXPECT_EQ(shown(), before);
}

// Covers the first and last accepted cells and row 25 in its three roles: last row of the window,
// just below it, and separated from it by rows 21 to 24, which can't be reached.
INSTANTIATE_TEST_SUITE_P(
    Table, Locate,
    ::testing::Values(
        LocateCase{.name = "the window's top row", .top = 7, .bottom = 25, .row = 7, .column = 1},
        LocateCase{.name = "the last cell of a window down to 25",
                   .top = 7,
                   .bottom = 25,
                   .row = 25,
                   .column = 80},
        LocateCase{.name = "inside the window", .top = 7, .bottom = 25, .row = 12, .column = 1},
        LocateCase{.name = "row 25 below the start-up window",
                   .top = 1,
                   .bottom = 24,
                   .row = 25,
                   .column = 1},
        LocateCase{.name = "row 25 below a shorter window",
                   .top = 7,
                   .bottom = 20,
                   .row = 25,
                   .column = 40},
        LocateCase{
            .name = "row 25 of the whole screen", .top = 1, .bottom = 25, .row = 25, .column = 1}),
    testing::CaseNamed());

}  // namespace
}  // namespace leafturn
