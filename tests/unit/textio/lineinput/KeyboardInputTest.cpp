/*
 * Queues scripted keys on a keyboard, has KeyboardInput read them as the answer to a prompt, and
 * checks the value returned, the rows and cursor left on the console, and the exceptions thrown.
 * The keys go in before the read, because readText and readNumber return only once they have taken
 * an Enter. A refused entry is asked again inside the same call, so those tests queue a second,
 * good answer as well. Rows and columns count from 1, and the fixture's output starts at row 7,
 * column 1.
 */
#include "textio/KeyboardInput.h"

#include <ostream>
#include <string>
#include <vector>

#include "LineInputFixture.h"
#include "support/CaseName.h"
#include "textio/BreakRequested.h"
#include "textio/Fault.h"

namespace leafturn {
namespace {

using testing::CaseNamed;
using testing::LineInputFixture;
using testing::LineInputRig;

// The first flag of the form adds the question mark after the prompt, the second keeps the cursor
// on the entry's line after Enter; this form asks for neither.
constexpr InputForm kPlain{};
constexpr InputForm kQuestion{true, false};

class KeyboardInputTest : public LineInputFixture {};

TEST_F(KeyboardInputTest, ShowsThePromptAndTheQuestionMarkAndEndsTheLine) {
  keyboard.type("Y\r");
  EXPECT_EQ(input.readText("Page numbers (Y/N) ", kPlain), "Y");
  keyboard.type("\r");
  EXPECT_EQ(input.readText("", kQuestion), "");
  EXPECT_EQ(row(7), "Page numbers (Y/N) Y");
  EXPECT_EQ(shownRow(8).substr(0, 3), "?  ");
  // Both entries end their line, the empty one too: from row 7 to 8, then from 8 to 9.
  EXPECT_EQ(cursor(), std::make_pair(9, 1));
}

TEST_F(KeyboardInputTest, StayOnLineLeavesTheCursorAfterTheEntry) {
  keyboard.type("12\r");
  EXPECT_EQ(input.readNumber("n", InputForm{false, true}), 12);
  // The prompt fills column 1 and "12" columns 2 and 3, so the next output would go on at column 4
  // of the same row.
  EXPECT_EQ(cursor(), std::make_pair(7, 4));
}

struct TextItemCase {
  const char* name;
  const char* entry;
  const char* text;
};

// Google Test finds PrintTo through the namespace of its argument, so it has to stay in the same
// namespace as the struct for failures to show the case's name.
void PrintTo(const TextItemCase& c, std::ostream* out) {
  *out << c.name;
}

class TextItemOfTheEntry : public LineInputFixture,
                           public ::testing::WithParamInterface<TextItemCase> {};

TEST_P(TextItemOfTheEntry, ReturnsTheItemOfTheEntry) {
  keyboard.type(std::string(GetParam().entry) + "\r");
  EXPECT_EQ(input.readText("?", kPlain), GetParam().text);
}

// Outer blanks and enclosing quotes are not part of the text. Quotes also keep a comma from
// splitting the entry: "a,b" in quotes is one text, while the bare y,n among the refusals below is
// not accepted.
INSTANTIATE_TEST_SUITE_P(
    Entries, TextItemOfTheEntry,
    ::testing::Values(TextItemCase{.name = "nothing", .entry = "", .text = ""},
                      TextItemCase{.name = "blanks around", .entry = "  y  ", .text = "y"},
                      TextItemCase{.name = "quoted", .entry = "\"Y\"", .text = "Y"},
                      TextItemCase{.name = "a word", .entry = "yes", .text = "yes"},
                      TextItemCase{
                          .name = "a comma inside quotes", .entry = "\"a,b\"", .text = "a,b"}),
    CaseNamed());

struct NumberItemCase {
  const char* name;
  const char* entry;
  double number;
};

void PrintTo(const NumberItemCase& c, std::ostream* out) {
  *out << c.name;
}

class NumberItemOfTheEntry : public LineInputFixture,
                             public ::testing::WithParamInterface<NumberItemCase> {};

TEST_P(NumberItemOfTheEntry, ReturnsTheItemOfTheEntry) {
  keyboard.type(std::string(GetParam().entry) + "\r");
  EXPECT_EQ(input.readNumber("?", kPlain), GetParam().number);
}

// These results are whole numbers that a double holds exactly, so EXPECT_EQ needs no tolerance.
// Blanks between digits are skipped, &H20 is 2 * 16 = 32, and 1D2 is 1 * 10^2 = 100.
INSTANTIATE_TEST_SUITE_P(
    Entries, NumberItemOfTheEntry,
    ::testing::Values(NumberItemCase{.name = "nothing", .entry = "", .number = 0},
                      NumberItemCase{.name = "a whole number", .entry = "60", .number = 60},
                      NumberItemCase{.name = "a negative number", .entry = "-3", .number = -3},
                      NumberItemCase{
                          .name = "blanks between digits", .entry = "1 2 3", .number = 123},
                      NumberItemCase{.name = "hexadecimal", .entry = "&H20", .number = 32},
                      NumberItemCase{.name = "an exponent with D", .entry = "1D2", .number = 100}),
    CaseNamed());

struct RefusalCase {
  const char* name;
  bool number;
  const char* entry;
  // The test indexes 0 to 4 without a check, so a case must list five rows, with "" for an empty
  // one.
  std::vector<std::string> rows;  // rows 10 to 14
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class RefusedEntry : public ::testing::TestWithParam<RefusalCase> {};

// A refused entry on row 10: the rows below it, then the question again with the same prompt.
TEST_P(RefusedEntry, ARefusedEntryIsAskedAgainBelowItsMessages) {
  const RefusalCase& c = GetParam();
  LineInputRig rig;
  rig.console.locate(10, 1);
  rig.keyboard.type(std::string(c.entry) + "\r");
  // The second answer is what lets the call return: with only the refused entry queued, the
  // repeated question would run out of keys.
  if (c.number) {
    rig.keyboard.type("7\r");
    EXPECT_EQ(rig.input.readNumber("Answer ", kPlain), 7);
  } else {
    rig.keyboard.type("ok\r");
    EXPECT_EQ(rig.input.readText("Answer ", kPlain), "ok");
  }
  for (int r = 0; r < 5; ++r) EXPECT_EQ(rig.row(10 + r), c.rows[r]) << "row " << 10 + r;
}

// A bad shape gives only "Redo from start", so the new question is on row 13; an overflow or a
// type mismatch adds a message row and pushes it to row 14. 1.0% is refused although its value is
// whole.
INSTANTIATE_TEST_SUITE_P(
    Entries, RefusedEntry,
    ::testing::Values(
        RefusalCase{.name = "a text with a comma",
                    .number = false,
                    .entry = "y,n",
                    .rows = {"Answer y,n", "", "Redo from start", "Answer ok", ""}},
        RefusalCase{.name = "a number with letters after it",
                    .number = true,
                    .entry = "12abc",
                    .rows = {"Answer 12abc", "", "Redo from start", "Answer 7", ""}},
        RefusalCase{.name = "an overflow",
                    .number = true,
                    .entry = "1E999",
                    .rows = {"Answer 1E999", "", "Overflow", "Redo from start", "Answer 7"}},
        RefusalCase{.name = "an integer out of range",
                    .number = true,
                    .entry = "40000%",
                    .rows = {"Answer 40000%", "", "Type mismatch", "Redo from start", "Answer 7"}},
        RefusalCase{.name = "an integer with a fraction",
                    .number = true,
                    .entry = "1.0%",
                    .rows = {"Answer 1.0%", "", "Type mismatch", "Redo from start", "Answer 7"}}),
    CaseNamed());

TEST_F(KeyboardInputTest, ARefusalOnTheLastRowScrollsTheWindow) {
  console.locate(25, 1);
  keyboard.type("a,b\r");
  keyboard.type("c\r");
  EXPECT_EQ(input.readText("Q? ", kPlain), "c");
  // Four line ends follow the entry on row 25: after the entry, the empty row, the message and the
  // second answer. Each scrolls by one, which takes the first question up to row 21.
  EXPECT_EQ(row(21), "Q? a,b");
  EXPECT_EQ(row(22), "");
  EXPECT_EQ(row(23), "Redo from start");
  EXPECT_EQ(row(24), "Q? c");
  EXPECT_EQ(row(25), "");
}

TEST_F(KeyboardInputTest, NothingOfARefusedAttemptCarriesOver) {
  keyboard.type("a,b");
  keyboard.press(Key::extendedKey(ExtendedKey::Insert));
  keyboard.type("\r");
  keyboard.type("c");
  keyboard.type("\r");
  EXPECT_EQ(input.readText("", kPlain), "c");
  // One cursor state for each of the five separately queued pieces. Index 2 is the wait after
  // Insert, a block; index 3 is the first wait of the second attempt, back to an underline on row
  // 10, below the entry, the empty row and the message.
  ASSERT_EQ(screen.cursors.size(), 5u);
  EXPECT_EQ(screen.cursors[2].shape, CursorShape::Block);
  EXPECT_EQ(screen.cursors[3], (CursorState{10, 1, CursorShape::Underline}));
}

TEST_F(KeyboardInputTest, AnEntryEndingInColumn80LeavesAnEmptyRowBeforeTheNextOutput) {
  keyboard.type("abcde\r");
  // 75 bytes of prompt and 5 of entry fill row 7, so the cursor has already wrapped to row 8 when
  // Enter ends that line and moves on to row 9.
  EXPECT_EQ(input.readText(std::string(75, 'P'), kPlain), "abcde");
  console.writeText("next");
  EXPECT_EQ(row(8), "");
  EXPECT_EQ(row(9), "next");
}

TEST_F(KeyboardInputTest, EnterOnAnEarlierRowOfTheEntryGoesOnFromTheRowBelowTheCursor) {
  keyboard.type(std::string(100, 'e'));
  keyboard.press(Key::extendedKey(ExtendedKey::Home));
  keyboard.type("\r");
  EXPECT_EQ(input.readText("", kPlain), std::string(100, 'e'));
  console.writeText("Q");
  EXPECT_EQ(row(7), std::string(80, 'e'));
  // The entry covers row 7 and 20 cells of row 8. Enter at row 7, column 1 moves to row 8, so "Q"
  // replaces the first of those 20 and 19 remain.
  EXPECT_EQ(row(8), "Q" + std::string(19, 'e'));
}

struct RedirectedEndCase {
  const char* name;
  bool number;
  const char* origin;
};

void PrintTo(const RedirectedEndCase& c, std::ostream* out) {
  *out << c.name;
}

class RedirectedEnd : public LineInputFixture,
                      public ::testing::WithParamInterface<RedirectedEndCase> {};

TEST_P(RedirectedEnd, TheEndOfARedirectedInputIsFault62NamedAfterTheCall) {
  const RedirectedEndCase& c = GetParam();
  keyboard.console = false;
  keyboard.type("5\r");
  // Uses up all the queued keys, so that the next read meets the end of the input at once.
  EXPECT_EQ(input.readNumber("", kPlain), 5);
  try {
    // Both arms of a conditional need a common type; the comma drops the text and yields 0.0 to
    // match the number of the other arm.
    c.number ? input.readNumber("", kPlain) : (input.readText("", kPlain), 0.0);
    ADD_FAILURE() << "no fault";
  } catch (const Fault& fault) {
    EXPECT_EQ(fault.code(), FaultCode::InputPastEndOfFile);
    EXPECT_STREQ(fault.origin(), c.origin);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, RedirectedEnd,
    ::testing::Values(RedirectedEndCase{.name = "a text", .number = false, .origin = "readText"},
                      RedirectedEndCase{
                          .name = "a number", .number = true, .origin = "readNumber"}),
    CaseNamed());

TEST_F(KeyboardInputTest, BreakEndsTheQuestion) {
  keyboard.type("abc");
  keyboard.press(Key::breakKey());
  EXPECT_THROW(input.readText("Name ", kPlain), BreakRequested);
  EXPECT_EQ(row(7), "Name abc*Break*");
}

TEST_F(KeyboardInputTest, TheHookRunsBeforeEveryWaitForAKey) {
  int hooks = 0;
  KeyboardInput hooked(console, keyboard, [&] {
    ++hooks;
    // The counter is raised first, so at the first wait it is 1 while the screen has been shown 0
    // times.
    EXPECT_EQ(hooks, screen.shows + 1) << "the hook runs before the screen is shown";
  });
  keyboard.typeSlowly("ab");
  keyboard.type("c\r");
  hooked.readText("", kPlain);
  // "a" and "b" come one at a time and "c" together with Enter, which makes three waits.
  EXPECT_EQ(hooks, 3);
  EXPECT_EQ(keyboard.blockingReads, 3);
}

}  // namespace
}  // namespace leafturn
