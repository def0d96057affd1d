/*
 * Feeds scripted keys to a LineEditor and checks the entry it returns, the cells it leaves on the
 * console, the cursor, the bells and the exceptions. Most tests go through EditorRig::edit, which
 * queues the keys with a closing Enter and then runs a new editor from wherever the console's
 * cursor stands. Tests that depend on how keys arrive together, on the hook or on the origin name
 * build the editor themselves. The editor does not end the line: after Enter the cursor stays at
 * the editing position, and that is what lets the tests read the position from the console.
 */
#include "textio/LineEditor.h"

#include <ostream>
#include <string>
#include <vector>

#include "textio/BreakRequested.h"
#include "textio/Fault.h"

#include "LineInputFixture.h"
#include "support/CaseName.h"

namespace leafturn {
namespace {

using testing::CaseNamed;
using testing::LineInputRig;
using testing::Step;
using E = ExtendedKey;

// Control keys are given by code: a Ctrl-letter is the letter's place in the alphabet, so Ctrl-R,
// the 18th, is 0x12.
Key ch(std::uint8_t code) {
  return Key::character(code);
}

// Edits entries from wherever the cursor stands (row 7, column 1 unless moved).
struct EditorRig : LineInputRig {
  // Plays the script and Enter, and edits one entry.
  std::string edit(const std::vector<Step>& steps) {
    // The keys have to be queued before the editor runs, since edit() returns only at Enter.
    playLine(steps);
    return LineEditor(console, keyboard, noHook, "readText").edit();
  }
  // The editing position when Enter was pressed, from where the cursor was left.
  int position() const { return (console.cursorRow() - 7) * 80 + console.cursorColumn() - 1; }

  // Stays empty. Calling an empty std::function throws std::bad_function_call, so the tests that
  // pass it also rely on the editor leaving it uncalled.
  std::function<void()> noHook;
};

// Deriving from the rig gives every TEST_F its own console, keyboard and screen, and lets the test
// bodies use them by bare name.
class LineEditorTest : public ::testing::Test, public EditorRig {};

struct KeyCase {
  const char* name;
  std::vector<Step> steps;
  std::string entry;
  // Counted from 0 at row 7, column 1, so it fits only entries that begin there. Row 8, column 21
  // would be (8 - 7) * 80 + 21 - 1 = 100.
  int position;
  // A case that leaves this out still checks something: that its keys ring no bell.
  int bells = 0;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

// The insert mode is not visible in the entry, so many cases end by typing "X" to reveal it. In
// "Backspace keeps insert", Left puts the cursor at 2, Backspace removes the "b" and leaves "ac"
// at 1, and the "X" pushes the "c" right for "aXc"; in overwrite it would replace the "c" and give
// "aX". Tab goes by position: from 2 it enters 6 blanks to reach 8, and from 8 it enters 8 to
// reach 16.
std::vector<KeyCase> editingKeyCases() {
  return {
      {.name = "typing appends", .steps = {"abc"}, .entry = "abc", .position = 3},
      {.name = "overwrite replaces", .steps = {"abc", E::Home, "X"}, .entry = "Xbc", .position = 1},
      {.name = "insert moves the rest right",
       .steps = {"abc", E::Home, E::Insert, "X"},
       .entry = "Xabc",
       .position = 1},
      {.name = "Ctrl-R toggles insert",
       .steps = {"abc", E::Home, ch(0x12), "X"},
       .entry = "Xabc",
       .position = 1},
      {.name = "Ins twice is overwrite",
       .steps = {"abc", E::Home, E::Insert, E::Insert, "X"},
       .entry = "Xbc",
       .position = 1},
      {.name = "Home clears insert",
       .steps = {"abc", E::Insert, E::Home, "X"},
       .entry = "Xbc",
       .position = 1},
      {.name = "Backspace removes the byte before",
       .steps = {"abc", ch(0x08)},
       .entry = "ab",
       .position = 2},
      {.name = "Backspace at 0 removes the byte under",
       .steps = {"abc", E::Home, ch(0x08)},
       .entry = "bc",
       .position = 0},
      {.name = "Backspace on empty does nothing",
       .steps = {ch(0x08), "a"},
       .entry = "a",
       .position = 1},
      {.name = "Backspace keeps insert",
       .steps = {"abc", E::Left, E::Insert, ch(0x08), "X"},
       .entry = "aXc",
       .position = 2},
      {.name = "Del removes the byte under",
       .steps = {"abc", E::Home, E::Delete},
       .entry = "bc",
       .position = 0},
      {.name = "Del at the end does nothing",
       .steps = {"abc", E::Delete},
       .entry = "abc",
       .position = 3},
      {.name = "Del keeps insert",
       .steps = {"abc", E::Home, E::Insert, E::Delete, "X"},
       .entry = "Xbc",
       .position = 1},
      {.name = "Esc empties", .steps = {"abc", ch(0x1B), "d"}, .entry = "d", .position = 1},
      {.name = "Ctrl-U empties", .steps = {"abc", ch(0x15)}, .entry = "", .position = 0},
      {.name = "Ctrl-E cuts to the end",
       .steps = {"abcdef", E::Left, E::Left, E::Left, ch(0x05)},
       .entry = "abc",
       .position = 3},
      {.name = "Ctrl-End cuts to the end",
       .steps = {"abcdef", E::Home, E::Right, E::CtrlEnd},
       .entry = "a",
       .position = 1},
      {.name = "Ctrl-E clears insert",
       .steps = {"abcd", E::Left, E::Left, E::Insert, ch(0x05), E::Home, E::Right, "X"},
       .entry = "aX",
       .position = 2},
      {.name = "End", .steps = {"abc", E::Home, E::End, "d"}, .entry = "abcd", .position = 4},
      {.name = "Ctrl-K and Ctrl-N",
       .steps = {"abc", ch(0x0B), "X", ch(0x0E), "Y"},
       .entry = "XbcY",
       .position = 4},
      {.name = "Left at 0 stays",
       .steps = {"abc", E::Home, E::Left, "X"},
       .entry = "Xbc",
       .position = 1},
      {.name = "Ctrl-] is Left", .steps = {"abc", ch(0x1D), "X"}, .entry = "abX", .position = 3},
      {.name = "Right moves",
       .steps = {"abc", E::Home, E::Right, "X"},
       .entry = "aXc",
       .position = 2},
      {.name = "Right at the end enters a blank",
       .steps = {"ab", E::Right, "c"},
       .entry = "ab c",
       .position = 4},
      {.name = "Ctrl-\\ at the end enters a blank",
       .steps = {"ab", ch(0x1C), ch(0x1C)},
       .entry = "ab  ",
       .position = 4},
      {.name = "Right clears insert",
       .steps = {"abc", E::Home, E::Insert, E::Right, "X"},
       .entry = "aXc",
       .position = 2},
      {.name = "Tab to the next multiple of 8",
       .steps = {"ab", ch(0x09), "c"},
       .entry = "ab      c",
       .position = 9},
      {.name = "Tab at a multiple of 8 enters 8",
       .steps = {"12345678", ch(0x09)},
       .entry = "12345678        ",
       .position = 16},
      {.name = "Tab overwrites",
       .steps = {"abcdefghij", E::Home, ch(0x09)},
       .entry = "        ij",
       .position = 8},
      {.name = "Tab keeps insert",
       .steps = {"abc", E::Home, E::Insert, ch(0x09)},
       .entry = "        abc",
       .position = 8},
      {.name = "Ctrl-J does nothing and clears insert",
       .steps = {"abc", E::Home, E::Insert, ch(0x0A), "X"},
       .entry = "Xbc",
       .position = 1},
      {.name = "Ctrl-T does nothing and keeps insert",
       .steps = {"abc", E::Home, E::Insert, ch(0x14), "X"},
       .entry = "Xabc",
       .position = 1},
      {.name = "beep keys keep insert",
       .steps = {"abc", E::Home, E::Insert, E::Up, "X"},
       .entry = "Xabc",
       .position = 1,
       .bells = 1},
      {.name = "every beep key beeps",
       .steps = {"a", ch(0x07), ch(0x0C), ch(0x1E), ch(0x1F), E::Up, E::Down, E::CtrlHome,
                 E::CtrlPageDown, E::PageUp, E::PageDown, E::ShiftTab, E::CtrlPageUp, E::Ctrl2,
                 E::AltKey, E::ModifiedFunction, E::Unmappable},
       .entry = "a",
       .position = 1,
       .bells = 16},
      {.name = "function keys and unknown keys do nothing",
       .steps = {"a", E::FunctionKey, E::Other},
       .entry = "a",
       .position = 1},
      {.name = "unclaimed control codes are typed",
       .steps = {"\x01\x04\x0F\x10\x11\x13\x16\x17\x18\x19\x1A\x7F\xFF"},
       .entry = "\x01\x04\x0F\x10\x11\x13\x16\x17\x18\x19\x1A\x7F\xFF",
       .position = 13},
  };
}

class EditingKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(EditingKey, KeysEditTheEntry) {
  const KeyCase& c = GetParam();
  EditorRig rig;
  EXPECT_EQ(rig.edit(c.steps), c.entry);
  EXPECT_EQ(rig.position(), c.position);
  EXPECT_EQ(rig.screen.bells, c.bells);
  // row() comes without trailing blanks, so the expected entry loses its own: "ab  " becomes "ab".
  // For an empty entry find_last_not_of returns npos, and npos + 1 wraps to 0, which gives the
  // empty string.
  EXPECT_EQ(rig.row(7), c.entry.substr(0, c.entry.find_last_not_of(' ') + 1));
}

INSTANTIATE_TEST_SUITE_P(Keys, EditingKey, ::testing::ValuesIn(editingKeyCases()), CaseNamed());

// WordKey compares only the position, so `entry` is left empty here and says nothing about the
// text. In "one two  three" the words start at 0, 4 and 9: from the end at 14, word left goes to 9
// and then to 4. With no further word, word right goes to the end, as in "one two..", which ends
// at 9. The code page 437 literal is split because "\x99cd" would read as one long hexadecimal
// escape.
std::vector<KeyCase> wordKeyCases() {
  return {
      {.name = "word left to the last word's start",
       .steps = {"one two  three", E::CtrlLeft},
       .entry = "",
       .position = 9},
      {.name = "word left twice",
       .steps = {"one two  three", E::CtrlLeft, ch(0x02)},
       .entry = "",
       .position = 4},
      {.name = "word left from inside a word",
       .steps = {"one two", E::Left, E::CtrlLeft},
       .entry = "",
       .position = 4},
      {.name = "word left stops at 0",
       .steps = {"  ab", E::CtrlLeft, E::CtrlLeft},
       .entry = "",
       .position = 0},
      {.name = "word right to the next word",
       .steps = {"one two  three", E::Home, E::CtrlRight},
       .entry = "",
       .position = 4},
      {.name = "word right twice",
       .steps = {"one two  three", E::Home, ch(0x06), ch(0x06)},
       .entry = "",
       .position = 9},
      {.name = "word right stops at the end",
       .steps = {"one two..", E::Home, E::CtrlRight, E::CtrlRight},
       .entry = "",
       .position = 9},
      {.name = "punctuation separates words",
       .steps = {"a.b-c", E::Home, E::CtrlRight, E::CtrlRight},
       .entry = "",
       .position = 4},
      {.name = "code page 437 letters are not letters",
       .steps = {"ab\x82\x99"
                 "cd",
                 E::Home, E::CtrlRight},
       .entry = "",
       .position = 4},
      {.name = "digits belong to words",
       .steps = {"x 12y3 z", E::CtrlLeft, E::CtrlLeft},
       .entry = "",
       .position = 2},
  };
}

class WordKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(WordKey, WordKeysJumpOverLettersAndDigitsOnly) {
  EditorRig rig;
  rig.edit(GetParam().steps);
  EXPECT_EQ(rig.position(), GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(Keys, WordKey, ::testing::ValuesIn(wordKeyCases()), CaseNamed());

TEST(LineEditor, WordKeysClearInsert) {
  EditorRig rig;
  // Word left goes to the "c" at 3. Overwriting replaces it; had insert stayed on, the result
  // would be "ab Xcd".
  EXPECT_EQ(rig.edit({"ab cd", E::Insert, E::CtrlLeft, "X"}), "ab Xd");
}

TEST_F(LineEditorTest, RewritesFromTheFirstChangedByteAndBlanksRemovedCells) {
  console.locate(7, 20);
  console.writeText("KEEP");
  // The editor takes its origin from the cursor, so it has to go back to column 1 after "KEEP" is
  // written.
  console.locate(7, 1);
  edit({"abcdef", E::Home, E::Delete});
  // Deleting the "a" shortens the entry to five cells. Column 6 must turn blank, while "KEEP" in
  // columns 20 to 23, outside the entry, must stay.
  EXPECT_EQ(shownRow(7).substr(0, 23), "bcdef              KEEP");
}

TEST_F(LineEditorTest, EscBlanksTheEntryAndReturnsToTheOrigin) {
  const std::string hundred(100, 'x');
  console.writeText("Name: ");
  // From column 7 the 100 bytes take 74 cells of row 7 and 26 of row 8, so Esc has to blank cells
  // on both rows and leave the prompt alone.
  playLine({hundred, ch(0x1B)});
  EXPECT_EQ(LineEditor(console, keyboard, noHook, "readText").edit(), "");
  EXPECT_EQ(row(7), "Name:");
  EXPECT_EQ(row(8), "");
  EXPECT_EQ(cursor(), std::make_pair(7, 7));
}

TEST_F(LineEditorTest, EditsAcrossRows) {
  console.locate(7, 75);
  // Six bytes of the entry fit on row 7. After "ab" the cursor is at 2, four Rights take it to 6,
  // and Backspace leaves it at 5, which is column 75 + 5 = 80.
  edit({"0123456789", E::Home, E::Insert, "ab", E::Right, E::Right, E::Right, E::Right, ch(0x08)});
  // "ab0123456789", then the "3" before the cursor removed: the second row shifts left.
  EXPECT_EQ(shownRow(7).substr(74), "ab0124");
  EXPECT_EQ(row(8), "56789");
  EXPECT_EQ(cursor(), std::make_pair(7, 80));
}

TEST_F(LineEditorTest, AnEntryEndingInColumn80PutsTheCursorOnTheNextRow) {
  console.locate(7, 76);
  edit({"abcde"});
  EXPECT_EQ(shownRow(7).substr(75), "abcde");
  // The fifth byte fills column 80, and the next position is the start of row 8, not a cursor
  // waiting at the edge.
  EXPECT_EQ(cursor(), std::make_pair(8, 1));
}

TEST_F(LineEditorTest, APromptEndingInColumn80MovesTheOriginToTheNextRow) {
  console.writeText(std::string(80, 'P'));
  edit({"abc", E::Home, "X"});
  EXPECT_EQ(row(8), "Xbc");
  EXPECT_EQ(cursor(), std::make_pair(8, 2));
  // The first cursor shown is already at the new origin, so the wrap happens before the first wait
  // and not with the first typed byte.
  EXPECT_EQ(screen.cursors.front(), (CursorState{8, 1, CursorShape::Underline}));
}

TEST_F(LineEditorTest, APromptEndingInColumn80OfTheLastRowScrollsFirst) {
  console.locate(25, 1);
  console.writeText(std::string(80, 'P'));
  edit({"abc"});
  // There is no row below 25, so the window scrolls by one to make room for the origin, and the
  // prompt ends up on row 24.
  EXPECT_EQ(row(24), std::string(80, 'P'));
  EXPECT_EQ(row(25), "abc");
  EXPECT_EQ(screen.cursors.front(), (CursorState{25, 1, CursorShape::Underline}));
}

// On the window's last row the entry scrolls the window as it grows; the cells it keeps
// editing move up with it.
TEST_F(LineEditorTest, FollowsItsEntryWhenEchoingScrollsTheWindow) {
  console.locate(25, 76);
  const std::string more(170, 'm');
  // Filling column 80 with "abcde" scrolls once. Backspace and "E" return to that cell without
  // another scroll, and 170 = 80 + 80 + 10 adds two more. The start of the entry is then on row 25
  // - 3 = 22, where Home must find it for the "X" to land on the "a".
  edit({"abcde", ch(0x08), "E", more, E::Home, "X", E::End});
  // abcdE ends row 25 and moves up to row 22 as the 170 bytes after it fill rows 23 to 25.
  EXPECT_EQ(shownRow(22).substr(75),
            "Xbcd"
            "E");
  EXPECT_EQ(row(23), std::string(80, 'm'));
  EXPECT_EQ(row(24), std::string(80, 'm'));
  EXPECT_EQ(row(25), std::string(10, 'm'));
  EXPECT_EQ(cursor(), std::make_pair(25, 11));
  EXPECT_EQ(console.scrollCount(), 3u);
}

TEST_F(LineEditorTest, BackspaceAfterAScrollAtColumn80ReturnsToTheEntry) {
  console.locate(25, 76);
  edit({"abcde", ch(0x08)});
  // The scroll caused by the "e" moved the entry to row 24; Backspace must blank the cell there
  // and not on row 25.
  EXPECT_EQ(shownRow(24).substr(75), "abcd ");
  EXPECT_EQ(cursor(), std::make_pair(24, 80));
}

TEST_F(LineEditorTest, TheEntryHoldsAtMost255Bytes) {
  const std::string full(255, 'a');
  // At 255 bytes the "b", the blank that Right enters at the end, and the Tab would each lengthen
  // the entry, so each beeps and changes nothing. Overwriting the first byte keeps the length and
  // is allowed.
  EXPECT_EQ(edit({full, "b", E::Right, ch(0x09), E::Home, "X"}), "X" + full.substr(1));
  EXPECT_EQ(screen.bells, 3);
}

TEST_F(LineEditorTest, InsertIntoAFullEntryBeeps) {
  const std::string full(255, 'a');
  // Inserting lengthens the entry wherever the cursor stands, so the same key that could overwrite
  // here is refused.
  EXPECT_EQ(edit({full, E::Home, E::Insert, "b"}), full);
  EXPECT_EQ(screen.bells, 1);
}

TEST_F(LineEditorTest, TabEntersTheBlanksThatFitAndBeeps) {
  const std::string almost(250, 'a');
  // The next multiple of 8 after 250 is 256, which takes 6 blanks. Only 5 fit below the limit;
  // they are entered, and one beep tells of the missing one.
  EXPECT_EQ(edit({almost, ch(0x09)}), almost + "     ");
  EXPECT_EQ(screen.bells, 1);
}

TEST_F(LineEditorTest, TypedAheadCharactersAreEnteredInGroupsOf16) {
  // 240 bytes typed slowly, then 20 pasted: the first group of 16 would pass 255 and is refused
  // whole with one beep; the last 4 fit.
  keyboard.typeSlowly(std::string(240, 'a'));
  // 240 + 16 = 256 is one byte too many, and the group is not cut down to the 15 that would fit.
  // "wxyz" makes a group of its own and brings the entry to 244.
  keyboard.type("0123456789ABCDEFwxyz");
  keyboard.press(Key::character('\r'));
  EXPECT_EQ(LineEditor(console, keyboard, noHook, "readText").edit(),
            std::string(240, 'a') + "wxyz");
  EXPECT_EQ(screen.bells, 1);
}

TEST_F(LineEditorTest, AnEditingKeyEndsAGroupAndActsInOrder) {
  keyboard.type("abc");
  // alsoPress and alsoType add to the keys that arrive together, so Left and Home stand in the
  // middle of typed-ahead text. "abc" and Left put the cursor on the "c", "XY" makes it "abXY",
  // and after Home the "Z" replaces the "a".
  keyboard.alsoPress(E::Left);
  keyboard.alsoType("XY");
  keyboard.alsoPress(E::Home);
  keyboard.alsoType("Z");
  keyboard.press(Key::character('\r'));
  EXPECT_EQ(LineEditor(console, keyboard, noHook, "readText").edit(), "ZbXY");
}

TEST_F(LineEditorTest, APastedLineIsShownWithOneWaitForKeys) {
  int waits = 0;
  std::function<void()> countWaits = [&] { ++waits; };
  keyboard.type(std::string(100, 'p') + "\r");
  EXPECT_EQ(LineEditor(console, keyboard, countWaits, "readText").edit(), std::string(100, 'p'));
  // The 100 bytes and Enter arrive together. They take several groups of 16, but the editor
  // neither waits nor shows the screen between groups.
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(screen.shows, 1);
}

TEST_F(LineEditorTest, TheCursorIsAnUnderlineInOverwriteABlockInInsertHiddenAfter) {
  keyboard.typeSlowly("a");
  keyboard.press(E::Insert);
  keyboard.typeSlowly("b");
  keyboard.press(ch(0x12));
  keyboard.press(Key::character('\r'));
  LineEditor(console, keyboard, noHook, "readText").edit();
  // Comes before the states are collected, so that the cursor as the editor leaves it is among
  // them.
  console.refresh();
  std::vector<CursorShape> shapes;
  for (const CursorState& c : screen.cursors) shapes.push_back(c.shape);
  using S = CursorShape;
  // The first five shapes belong to the waits for "a", Insert, "b", Ctrl-R and Enter. A wait shows
  // the mode that the key before it left, so the block first appears at the wait for "b". The
  // sixth is the hidden cursor after the end.
  EXPECT_EQ(shapes, (std::vector<S>{S::Underline, S::Underline, S::Block, S::Block, S::Underline,
                                    S::Hidden}));
  EXPECT_EQ(screen.cursors[1], (CursorState{7, 2, S::Underline}));
}

TEST_F(LineEditorTest, EnterLeavesTheOutputAtTheCursorsCell) {
  const std::string twoRows(100, 'e');
  edit({twoRows, E::Home});
  // The editor does not jump to the end of its 100 bytes; the output position stays where Home put
  // it.
  EXPECT_EQ(cursor(), std::make_pair(7, 1));
}

TEST_F(LineEditorTest, BreakWritesBreakAfterTheEntryAndDiscardsTypeAhead) {
  for (Key breakKey : {Key::breakKey(), ch(0x03), ch(0x00)}) {
    // Each break key needs its own rig, as the screen, the discard count and the remaining keys
    // are compared with fixed values.
    EditorRig rig;
    rig.keyboard.type("hello");
    rig.keyboard.press(E::Home);
    rig.keyboard.press(breakKey);
    rig.keyboard.alsoType("typed ahead");
    rig.keyboard.type("later");
    EXPECT_THROW(LineEditor(rig.console, rig.keyboard, rig.noHook, "readText").edit(),
                 BreakRequested);
    // Home had put the cursor on the "h", yet the mark goes after the whole entry. "hello*Break*"
    // has 12 bytes, which leaves the hidden cursor at column 13.
    EXPECT_EQ(rig.row(7), "hello*Break*");
    EXPECT_EQ(rig.keyboard.discards, 1);
    // "typed ahead" arrived together with the break key and is dropped; the 5 keys of "later" come
    // in a later batch and must survive.
    EXPECT_EQ(rig.keyboard.keysLeft(), 5u);
    EXPECT_EQ(rig.screen.shownCursor, (CursorState{7, 13, CursorShape::Hidden}));
  }
}

TEST_F(LineEditorTest, TheEndOfTheInputIsFault62) {
  // With no Enter queued, the editor takes the three bytes and then finds the input at its end.
  // The unfinished entry is not returned.
  keyboard.type("abc");
  try {
    LineEditor(console, keyboard, noHook, "readNumber").edit();
    FAIL() << "no fault";
  } catch (const Fault& fault) {
    EXPECT_EQ(fault.code(), FaultCode::InputPastEndOfFile);
    // The name handed to the constructor comes back as the fault's origin. EXPECT_STREQ compares
    // the characters, where EXPECT_EQ would compare the pointers.
    EXPECT_STREQ(fault.origin(), "readNumber");
  }
}

}  // namespace
}  // namespace leafturn
