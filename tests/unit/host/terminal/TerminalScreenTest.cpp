/*
 * Checks what the host's screens write when they are given a model of the screen. Most tests
 * change a ScreenImage, announce window scrolls with scrolledUp, and then call show; the recorded
 * bytes go into an emulated terminal, whose rows and cursor must match the model. Where the cost
 * of an update matters, the exact escape sequences are compared as well. The random tests repeat
 * this on terminals of several sizes, with the model as the only reference. The transcript tests
 * use no emulator: they compare the written text directly, since that output is a stream of lines.
 */
#include "host/terminal/TerminalScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>

#include "TerminalFixtures.h"
#include "host/terminal/TerminalGlyphs.h"
#include "host/terminal/TranscriptScreen.h"
#include "support/CaseName.h"
#include "support/Cp437Reference.h"
#include "support/EmulatedTerminal.h"

namespace leafturn::host {

// A test's parameter printed as the terminal's size.
static void PrintTo(const TerminalSize& size, std::ostream* out) {
  *out << size.rows << " x " << size.columns;
}

}  // namespace leafturn::host

namespace leafturn::testing {
namespace {

using host::TerminalSize;

ScreenImage blankImage() {
  ScreenImage image;
  for (ScreenRow& row : image) row.fill(' ');
  return image;
}

// Rows and columns count from 1 as on the terminal, the image's indexes from 0: row 3, column 1 is
// image[2][0]. The text is not wrapped, so it must fit between `column` and the end of the row.
// The cast keeps bytes above 0x7F as their code page values where char is signed.
void put(ScreenImage& image, int row, int column, std::string_view text) {
  for (char c : text) image[row - 1][column++ - 1] = static_cast<std::uint8_t>(c);
}

// The model's window rows top..bottom moved up by one, as the console does it.
void scrollImage(ScreenImage& image, int top, int bottom) {
  // With 7 and 25, rows 8..25 move to 7..24 and the old row 7 lands on row 25, where the fill
  // below blanks it. When top equals bottom the rotation moves nothing and the single row is just
  // blanked.
  std::rotate(image.begin() + top - 1, image.begin() + top, image.begin() + bottom);
  image[bottom - 1].fill(' ');
}

// Trailing blanks are cut, so a blank row gives an empty string. Cutting single bytes is enough,
// as no multi-byte UTF-8 glyph ends in the byte of a space. `columns` limits the text to what a
// narrower terminal can hold.
std::string utf8Row(const ScreenImage& image, int row, int columns = kScreenColumns) {
  std::string text;
  for (int column = 0; column < columns; ++column) text += cp437Glyph(image[row - 1][column]);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class TerminalScreenTest : public ::testing::Test {
 protected:
  explicit TerminalScreenTest(TerminalSize size = {})
      : emulator(size.rows, size.columns), screen(capabilities, glyphs, output, size) {}

  // Shows the image and feeds what the screen wrote into the emulator.
  std::string show(const ScreenImage& image, CursorState cursor = {}) {
    // Only what this call writes is fed and returned. Anything written between two shows, such as
    // a bell, stays in `output` without reaching the emulator.
    const std::size_t before = output.writes.size();
    screen.show(image, cursor);
    std::string sent;
    for (std::size_t i = before; i < output.writes.size(); ++i) sent += output.writes[i];
    emulator.feed(sent);
    return sent;
  }

  // The emulator shows model rows first.. from its first row on.
  void expectShown(const ScreenImage& image, int first = 1) {
    // Compares only rows that both sides have. With 24 terminal rows and first = 2, terminal rows
    // 1..24 are held against model rows 2..25; on a terminal of 40 rows the loop ends after the
    // model's 25. A failed ASSERT leaves only this helper, so a caller with a loop has to check
    // HasFatalFailure itself.
    for (int row = 1; row <= std::min(emulator.rows(), kScreenRows - first + 1); ++row) {
      ASSERT_EQ(emulator.rowText(row),
                utf8Row(image, row + first - 1, std::min(emulator.columns(), kScreenColumns)))
          << "terminal row " << row << "\n"
          << emulator.screenText();
    }
  }

  // The members are built in this order, and the screen's constructor is given the three before
  // the emulator. They must stay declared ahead of `screen`.
  host::TerminalCapabilities capabilities = xtermCapabilities();
  host::TerminalGlyphs glyphs = host::TerminalGlyphs::utf8();
  RecordingOutput output;
  EmulatedTerminal emulator;
  host::TerminalScreen screen;
};

TEST_F(TerminalScreenTest, FirstShowClearsTheTerminalAndPaintsEveryGlyph) {
  emulator.feed("left over from the shell");
  ScreenImage image = blankImage();
  // The 256 codes fill 64 columns of rows 2..5: byte 200 goes to image[4][8], which is row 5,
  // column 9. The cell loop further down uses the same arithmetic counted from 1.
  for (int byte = 0; byte < 256; ++byte) image[1 + byte / 64][byte % 64] = byte;
  const std::string sent = show(image, {9, 5, CursorShape::Hidden});
  // rfind with position 0 can match only at the start, so the clear has to come before any
  // painting. Otherwise the shell's text would stay or the new picture would be erased.
  EXPECT_EQ(sent.rfind("\x1b[H\x1b[2J", 0), 0u);
  expectShown(image);
  // The row comparison drops trailing blanks and looks at joined text; this one pins each glyph to
  // its own cell.
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(emulator.cellText(2 + byte / 64, 1 + byte % 64), cp437Glyph(byte)) << "byte " << byte;
  }
  EXPECT_EQ(emulator.cursorRow(), 9);
  EXPECT_EQ(emulator.cursorColumn(), 5);
  EXPECT_EQ(output.writes.size(), 1u);
}

TEST_F(TerminalScreenTest, SendsOnlyTheCellsThatChangedInOneWrite) {
  ScreenImage image = blankImage();
  put(image, 3, 1, "unchanged text");
  show(image);
  // Cleared so that the count below covers the update alone. It stays at 1 after the repeated show
  // as well, which proves that an empty update makes no write at all, not even an empty one.
  output.writes.clear();

  put(image, 10, 40, "X");
  put(image, 20, 1, "Y");
  EXPECT_EQ(show(image, {1, 1, CursorShape::Hidden}), "\x1b[10;40HX\x1b[20;1HY\x1b[1;1H");
  EXPECT_EQ(output.writes.size(), 1u);
  expectShown(image);

  EXPECT_EQ(show(image, {1, 1, CursorShape::Hidden}), "");
  EXPECT_EQ(output.writes.size(), 1u) << "nothing changed, nothing written";
}

TEST_F(TerminalScreenTest, AGlyphTypedAtTheCursorCostsItsOwnBytes) {
  ScreenImage image = blankImage();
  put(image, 8, 1, "prompt: ");
  show(image, {8, 9, CursorShape::Underline});
  put(image, 8, 9, "a");
  // The cursor already stands on column 9 and printing moves it to 10, where the model wants it,
  // so no move is sent. In the next step one cell costs three bytes, because 0xC4 becomes a
  // three-byte UTF-8 glyph.
  EXPECT_EQ(show(image, {8, 10, CursorShape::Underline}), "a");
  image[8 - 1][10 - 1] = 0xC4;
  EXPECT_EQ(show(image, {8, 11, CursorShape::Underline}), "\xE2\x94\x80");
}

TEST_F(TerminalScreenTest, ShortGapsAreRewrittenInsteadOfAddressed) {
  ScreenImage image = blankImage();
  put(image, 5, 1, "abcdefgh");
  show(image, {5, 1, CursorShape::Hidden});
  put(image, 5, 1, "A");
  put(image, 5, 4, "D");
  // After the A, sending the unchanged "bc" again costs two bytes, where a move such as \x1b[2C
  // would cost four. The D leaves the cursor on column 5, and four backspaces return it to column
  // 1.
  EXPECT_EQ(show(image, {5, 1, CursorShape::Hidden}), "AbcD\b\b\b\b");
  expectShown(image);
}

// A 40-byte answer after "? " on the last row.
std::string answer() {
  return "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
}

// An editing key: `name` says which.
struct EditCase {
  const char* name;
  std::string after;  // the answer afterwards
  int from;           // the cursor's column before and after
  int to;
  std::string sent;
};

void PrintTo(const EditCase& c, std::ostream* out) {
  *out << c.name;
}

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class EditingKeyTest : public TerminalScreenTest, public ::testing::WithParamInterface<EditCase> {};

// The editing keys in the answer, from the cursor on its 21st byte (column 23): each change costs
// the bytes of the shortest moves and shifts xterm has.
TEST_P(EditingKeyTest, EditingKeysCostTheShortestSequence) {
  const EditCase& c = GetParam();
  ScreenImage image = blankImage();
  put(image, 25, 1, "? " + answer());
  show(image, {25, c.from, CursorShape::Underline});
  // Without this, a shorter answer would leave its old last byte in the model: the 40 bytes fill
  // columns 3..42, and after a Backspace only 3..41 are put again.
  image[24].fill(' ');
  put(image, 25, 1, "? " + c.after);
  EXPECT_EQ(show(image, {25, c.to, CursorShape::Underline}), c.sent);
  expectShown(image);
  EXPECT_EQ(emulator.cursorColumn(), c.to);
}

// The expected bytes follow from the columns. Home goes to column 3 with \x1b[3G, four bytes
// against five for \x1b[20D. Backspace at the end steps onto column 42, blanks it, which moves the
// cursor to 43, and steps back. Inside the answer \x1b[P deletes a cell and the terminal itself
// pulls the tail left, so the tail is not sent again. Insertion opens a cell with \x1b[1@ and
// fills it, which leaves the cursor on column 24.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditingKeyTest,
    ::testing::Values(
        EditCase{.name = "Left", .after = answer(), .from = 23, .to = 22, .sent = "\b"},
        EditCase{.name = "Right", .after = answer(), .from = 23, .to = 24, .sent = "\x1b[C"},
        EditCase{.name = "Home", .after = answer(), .from = 23, .to = 3, .sent = "\x1b[3G"},
        EditCase{.name = "End", .after = answer(), .from = 23, .to = 43, .sent = "\x1b[20C"},
        EditCase{.name = "Backspace at the end",
                 .after = answer().substr(0, 39),
                 .from = 43,
                 .to = 42,
                 .sent = "\b \b"},
        EditCase{.name = "Backspace inside",
                 .after = answer().substr(0, 19) + answer().substr(20),
                 .from = 23,
                 .to = 22,
                 .sent = "\b\x1b[P"},
        EditCase{.name = "Del inside",
                 .after = answer().substr(0, 20) + answer().substr(21),
                 .from = 23,
                 .to = 23,
                 .sent = "\x1b[P"},
        EditCase{.name = "a byte put in",
                 .after = answer().substr(0, 20) + "#" + answer().substr(20),
                 .from = 23,
                 .to = 24,
                 .sent = "\x1b[1@#"}),
    CaseNamed());

TEST_F(TerminalScreenTest, AWindowScrollUsesTheScrollingRegion) {
  ScreenImage image = blankImage();
  put(image, 1, 1, "banner stays");
  for (int row = 7; row <= 25; ++row) put(image, row, 1, "window row " + std::to_string(row));
  show(image, {25, 1, CursorShape::Hidden});

  scrollImage(image, 7, 25);
  screen.scrolledUp(7, 25);
  const std::string sent = show(image, {25, 1, CursorShape::Hidden});
  // A newline on the bottom row of the region scrolls rows 7..25 and leaves the banner alone. The
  // region is then set back to the whole screen, and the cursor is addressed once more because
  // setting a region moves it to the home position.
  EXPECT_EQ(sent, "\x1b[7;25r\x1b[25;1H\n\x1b[1;25r\x1b[25;1H");
  expectShown(image);
}

TEST_F(TerminalScreenTest, ScrollsBetweenRefreshesAreSentAsOneScrollOfTheirSum) {
  ScreenImage image = blankImage();
  for (int row = 1; row <= 25; ++row) put(image, row, 1, "row " + std::to_string(row));
  show(image, {25, 1, CursorShape::Hidden});
  for (int i = 0; i < 10; ++i) {
    scrollImage(image, 7, 25);
    screen.scrolledUp(7, 25);
  }
  // Put after the scrolls, so it belongs on the row they blanked. The screen has to send the
  // scroll first and then the text; the other way round "new" would be carried up ten rows.
  put(image, 25, 1, "new");
  const std::string sent = show(image, {25, 4, CursorShape::Hidden});
  EXPECT_EQ(sent, "\x1b[7;25r\x1b[25;1H\x1b[10S\x1b[1;25r\x1b[25;1Hnew");
  expectShown(image);
}

TEST_F(TerminalScreenTest, MoreScrollsThanTheWindowHasRowsBlankItOnce) {
  ScreenImage image = blankImage();
  for (int row = 1; row <= 25; ++row) put(image, row, 1, "row " + std::to_string(row));
  show(image, {25, 1, CursorShape::Hidden});
  for (int i = 0; i < 500; ++i) {
    scrollImage(image, 7, 25);
    screen.scrolledUp(7, 25);
  }
  const std::string sent = show(image, {25, 1, CursorShape::Hidden});
  // The window has 19 rows, so it is blank after 19 scrolls and the other 481 change nothing. The
  // bound shows that the output does not grow with the number of scrolls, without fixing the exact
  // sequence.
  EXPECT_LT(sent.size(), 64u) << sent;
  expectShown(image);
}

TEST_F(TerminalScreenTest, WithoutAScrollingRegionTheWindowIsRepaintedByDifference) {
  // Only clearing and cursor addressing are filled in, so the scroll announced below has to be
  // shown by writing cells. In the terminfo string %i raises both parameters by one: row 6, column
  // 0 becomes \x1b[7;1H.
  host::TerminalCapabilities::Table table;
  table[static_cast<std::size_t>(host::Capability::ClearScreen)] = "\x1b[H\x1b[2J";
  table[static_cast<std::size_t>(host::Capability::CursorAddress)] = "\x1b[%i%p1%d;%p2%dH";
  const host::TerminalCapabilities plain(table);
  host::TerminalScreen plainScreen(plain, glyphs, output, {});
  ScreenImage image = blankImage();
  for (int row = 7; row <= 25; ++row) put(image, row, 1, "line " + std::to_string(row));
  plainScreen.show(image, {});
  emulator.feed(output.all());
  // all() is fed again after the scroll, so the first picture's bytes must be gone by then or the
  // emulator would receive them twice.
  output.writes.clear();
  scrollImage(image, 7, 25);
  plainScreen.scrolledUp(7, 25);
  plainScreen.show(image, {});
  emulator.feed(output.all());
  expectShown(image);
}

TEST_F(TerminalScreenTest, CursorShapesAndTheBell) {
  ScreenImage image = blankImage();
  show(image, {7, 1, CursorShape::Underline});
  EXPECT_TRUE(emulator.cursorVisible());
  EXPECT_EQ(emulator.cursorShape(), 2);  // underline
  EXPECT_TRUE(emulator.cursorBlinks());
  show(image, {7, 1, CursorShape::Block});
  EXPECT_TRUE(emulator.cursorVisible());
  EXPECT_EQ(emulator.cursorShape(), 1);  // block
  show(image, {7, 1, CursorShape::Hidden});
  EXPECT_FALSE(emulator.cursorVisible());
  EXPECT_EQ(show(image, {7, 1, CursorShape::Hidden}), "") << "a shape is sent only when it changes";

  screen.bell();
  EXPECT_EQ(output.writes.back(), "\a");
}

TEST_F(TerminalScreenTest, ATerminalChangeMakesTheNextShowAFullRedraw) {
  ScreenImage image = blankImage();
  put(image, 2, 3, "keep me");
  show(image, {2, 10, CursorShape::Underline});
  emulator.feed("\x1b[H\x1b[2J[1]+  Stopped   leafturn\r\n$ fg\r\n");
  // The emulator was just changed behind the screen's back. Since the image and cursor below are
  // the same as before, show would write nothing without this call and the shell's text would
  // stay.
  screen.terminalChanged({25, 80});
  show(image, {2, 10, CursorShape::Underline});
  expectShown(image);
  EXPECT_EQ(emulator.cursorRow(), 2);
  EXPECT_EQ(emulator.cursorColumn(), 10);
}

TEST_F(TerminalScreenTest, LineCompletedWritesNothingOnATerminal) {
  std::string row(80, ' ');
  screen.lineCompleted(row);
  EXPECT_TRUE(output.writes.empty());
}

// Random cells, cursor moves and window scrolls: after every refresh the terminal shows the model.
class RandomScreenTest : public TerminalScreenTest,
                         public ::testing::WithParamInterface<TerminalSize> {
 protected:
  RandomScreenTest() : TerminalScreenTest(GetParam()) {}
};

TEST_P(RandomScreenTest, TheTerminalAlwaysShowsTheModel) {
  // The seed depends only on the size, 25080 for 25 x 80, so a failing step comes back on the next
  // run.
  std::mt19937 random(GetParam().rows * 1000 + GetParam().columns);
  ScreenImage image = blankImage();
  CursorState cursor{25, 1, CursorShape::Underline};
  for (int step = 0; step < 300; ++step) {
    for (int edits = random() % 6; edits > 0; --edits) {
      image[random() % 25][random() % 80] = static_cast<std::uint8_t>(random() % 256);
    }
    if (random() % 3 == 0) {
      const int top = 1 + random() % 25;
      // The bottom lies in top..25: top 7 leaves 19 choices, top 25 only itself, so windows of one
      // row occur too. The edits above come first and are therefore moved or scrolled away before
      // the screen has shown them.
      const int bottom = top + random() % (26 - top);
      for (int scrolls = 1 + random() % 3; scrolls > 0; --scrolls) {
        scrollImage(image, top, bottom);
        screen.scrolledUp(top, bottom);
      }
    }
    cursor.row = 1 + random() % 25;
    cursor.column = 1 + random() % 80;
    show(image, cursor);
    // The first model row in view follows from the cursor alone. On 10 rows a cursor on row 25
    // gives 16, so rows 16..25 show and the cursor is on terminal row 10; a cursor on row 7 gives
    // 1.
    const int first = std::max(1, cursor.row - emulator.rows() + 1);
    const int leftmost = std::max(0, cursor.column - emulator.columns());
    if (leftmost == 0) expectShown(image, first);
    ASSERT_EQ(emulator.cursorRow(), cursor.row - first + 1) << "step " << step;
    ASSERT_EQ(emulator.cursorColumn(), cursor.column - leftmost) << "step " << step;
    if (HasFatalFailure()) return;
  }
}

// Bytes deleted from and put into random rows, the rest of the row moving, with other changes
// beside them: the terminal shows the model whatever its width.
TEST_P(RandomScreenTest, ShiftedTailsLeaveTheTerminalShowingTheModel) {
  std::mt19937 random(GetParam().rows * 7 + GetParam().columns);
  ScreenImage image = blankImage();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (random() % 3 != 0) image[row - 1][column - 1] = static_cast<std::uint8_t>(random() % 256);
    }
  }
  CursorState cursor{25, 1, CursorShape::Underline};
  for (int step = 0; step < 300; ++step) {
    ScreenRow& row = image[random() % 25];
    const int at = random() % 80;
    if (random() % 2 == 0) {
      // A deletion at index 77 moves cells 78 and 79 one to the left and gives the last cell a new
      // value. At 79 nothing moves and only that cell changes. The value is a blank at least half
      // the time, which is what a terminal's own delete brings in; otherwise the last cell needs a
      // write too.
      std::copy(row.begin() + at + 1, row.end(), row.begin() + at);
      row.back() = static_cast<std::uint8_t>(random() % 2 == 0 ? ' ' : random() % 256);
    } else {
      // The ranges overlap to the right, so the copy runs from the end; a forward copy would smear
      // one byte over the tail. The row's last byte drops off.
      std::copy_backward(row.begin() + at, row.end() - 1, row.end());
      row[at] = static_cast<std::uint8_t>(random() % 256);
    }
    if (random() % 4 == 0)
      image[random() % 25][random() % 80] = static_cast<std::uint8_t>(random());
    cursor.row = 1 + random() % 25;
    cursor.column = 1 + random() % 80;
    show(image, cursor);
    const int first = std::max(1, cursor.row - emulator.rows() + 1);
    const int leftmost = std::max(0, cursor.column - emulator.columns());
    if (leftmost == 0) expectShown(image, first);
    // On a wider terminal a shift reaches past the model's edge: an inserted cell pushes column 80
    // into column 81. That column must be blank again after each refresh.
    if (emulator.columns() > kScreenColumns) {
      for (int r = 1; r <= emulator.rows(); ++r) {
        ASSERT_EQ(emulator.cellText(r, kScreenColumns + 1), " ") << "step " << step;
      }
    }
    ASSERT_EQ(emulator.cursorRow(), cursor.row - first + 1) << "step " << step;
    ASSERT_EQ(emulator.cursorColumn(), cursor.column - leftmost) << "step " << step;
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RandomScreenTest,
                         ::testing::Values(TerminalSize{.rows = 25, .columns = 80},
                                           TerminalSize{.rows = 24, .columns = 80},
                                           TerminalSize{.rows = 30, .columns = 100},
                                           TerminalSize{.rows = 10, .columns = 80}),
                         [](const auto& param) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, hence "25Rows80Columns".
                           return std::to_string(param.param.rows) + "Rows" +
                                  std::to_string(param.param.columns) + "Columns";
                         });

class SmallTerminalTest : public TerminalScreenTest {
 protected:
  SmallTerminalTest() : TerminalScreenTest({24, 80}) {}
};

TEST_F(SmallTerminalTest, ShowsTheRowsThatHoldTheCursor) {
  ScreenImage image = blankImage();
  for (int row = 1; row <= 25; ++row) put(image, row, 1, "model row " + std::to_string(row));
  show(image, {7, 1, CursorShape::Hidden});
  EXPECT_EQ(emulator.rowText(1), "model row 1");
  EXPECT_EQ(emulator.rowText(24), "model row 24");

  // The last row does not fit beside the first 24, so the view moves down by one: 25 - 24 + 1 = 2
  // is the first row shown, and the cursor is on terminal row 24.
  show(image, {25, 12, CursorShape::Hidden});
  EXPECT_EQ(emulator.rowText(1), "model row 2");
  EXPECT_EQ(emulator.rowText(24), "model row 25");
  EXPECT_EQ(emulator.cursorRow(), 24);
  EXPECT_EQ(emulator.cursorColumn(), 12);
}

class LargeTerminalTest : public TerminalScreenTest {
 protected:
  LargeTerminalTest() : TerminalScreenTest({40, 132}) {}
};

TEST_F(LargeTerminalTest, DrawsTheScreenAtTheTopLeft) {
  ScreenImage image = blankImage();
  image[0].fill('#');
  image[24].fill('#');
  show(image, {25, 80, CursorShape::Hidden});
  EXPECT_EQ(emulator.rowText(1), std::string(80, '#'));
  EXPECT_EQ(emulator.rowText(25), std::string(80, '#'));
  EXPECT_EQ(emulator.rowText(26), "");
  EXPECT_EQ(emulator.cursorRow(), 25);
  EXPECT_EQ(emulator.cursorColumn(), 80);
}

class TranscriptTest : public ::testing::Test {
 protected:
  void show(const ScreenImage& image, CursorState cursor = {}) { screen.show(image, cursor); }

  RecordingOutput output;
  host::TranscriptScreen screen{output};
};

TEST_F(TranscriptTest, WritesEachCompletedLineAsUtf8TextAndNoEscapes) {
  ScreenImage image = blankImage();
  put(image, 1, 1, "\xC9\xCD\xBB");
  show(image, {3, 1, CursorShape::Underline});
  screen.scrolledUp(7, 25);
  screen.bell();
  EXPECT_TRUE(output.writes.empty());

  std::string row(80, ' ');
  // The replacement is exactly 7 bytes long, so the row keeps its 80. Its trailing blanks are not
  // written, and 0x01 comes out as a glyph, not as a control byte.
  row.replace(0, 7, "\xC9\xCD\xBB x \x01");
  screen.lineCompleted(row);
  screen.lineCompleted(std::string(80, ' '));
  ASSERT_EQ(output.writes.size(), 2u);
  EXPECT_EQ(output.writes[0], "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 x \xE2\x98\xBA\n");
  EXPECT_EQ(output.writes[1], "\n");
}

// Where the cursor stands when the transcript ends, after the row "     Do you? ab*Break*" on
// row 8.
struct EndingCase {
  const char* name;
  CursorState cursor;
  std::vector<std::string> writes;
};

void PrintTo(const EndingCase& c, std::ostream* out) {
  *out << c.name;
}

class TranscriptEnding : public TranscriptTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(TranscriptEnding, EndsWithTheUnfinishedRowOfTheCursor) {
  ScreenImage image = blankImage();
  put(image, 8, 1, "     Do you? ab*Break*");
  // finish takes no arguments: the row it writes is the one under the cursor of this last show.
  // The text ends in column 22, so the cursor on 23 or 80 gives the same line, without trailing
  // blanks.
  show(image, GetParam().cursor);
  screen.finish();
  EXPECT_EQ(output.writes, GetParam().writes);
}

INSTANTIATE_TEST_SUITE_P(Cursors, TranscriptEnding,
                         ::testing::Values(EndingCase{.name = "after the text",
                                                      .cursor = {8, 23, CursorShape::Hidden},
                                                      .writes = {"     Do you? ab*Break*\n"}},
                                           EndingCase{.name = "at the end of the row",
                                                      .cursor = {8, 80, CursorShape::Hidden},
                                                      .writes = {"     Do you? ab*Break*\n"}},
                                           // The row was completed and written already.
                                           EndingCase{.name = "on the row below",
                                                      .cursor = {9, 1, CursorShape::Hidden},
                                                      .writes = {}}),
                         CaseNamed());

// On a terminal that cannot place the cursor, the cursor's line shows as it grows; a change
// within it is the line written again after a carriage return, blanks over what it lost. A line
// completed writes only what the terminal's line still lacks.
TEST(LiveTranscriptTest, ShowsTheCursorsLineAsItGrowsAndWritesItAgainAfterAnEdit) {
  RecordingOutput output;
  const host::TerminalGlyphs glyphs = host::TerminalGlyphs::utf8();
  host::TranscriptScreen screen(output, nullptr, &glyphs);
  EXPECT_TRUE(screen.isConsole()) << "someone is at the terminal";
  // The steps share one screen, so each expected text depends on the line the step before left.
  // Going from "Name? ab" to "Name? a" writes the line, a blank over the b, and the line again to
  // put the cursor behind the a. Completing "Go" over "Gone" needs two blanks but no second
  // return, since the newline follows.
  const struct {
    std::string row;
    int column;  // 0: the row is completed
    std::string written;
  } steps[] = {
      {.row = "Name? ", .column = 7, .written = "Name? "},
      {.row = "Name? ab", .column = 9, .written = "ab"},
      {.row = "Name? ab", .column = 9, .written = ""},
      {.row = "Name? a", .column = 8, .written = "\rName? a \rName? a"},
      {.row = "Name? a", .column = 0, .written = "\n"},
      {.row = "Next? ", .column = 7, .written = "Next? "},
      {.row = "Next?", .column = 0, .written = "\n"},
      {.row = "\xC4\xC4 x", .column = 5, .written = "\xE2\x94\x80\xE2\x94\x80 x"},
      {.row = "Other", .column = 0, .written = "\rOther\n"},
      {.row = "Gone", .column = 5, .written = "Gone"},
      {.row = "Go", .column = 0, .written = "\rGo  \n"},
  };
  for (const auto& step : steps) {
    output.writes.clear();
    std::string row = step.row;
    row.resize(80, ' ');
    if (step.column == 0) {
      screen.lineCompleted(row);
    } else {
      ScreenImage image = blankImage();
      put(image, 8, 1, row);
      screen.show(image, {8, step.column, CursorShape::Underline});
    }
    // Joined, because the steps fix the bytes and not how many writes carry them.
    std::string written;
    for (const std::string& bytes : output.writes) written += bytes;
    EXPECT_EQ(written, step.written) << step.row << " at " << step.column;
  }
}

}  // namespace
}  // namespace leafturn::testing
