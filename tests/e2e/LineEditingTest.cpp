#include <gtest/gtest.h>
#include <vterm.h>

#include <optional>
#include <string>
#include <vector>

#include "support/PtyHarness.h"

namespace leafturn::testing {
namespace {

const std::string kDirectoryQuestion = "     Do you want a directory listing (Y/n)?.:";
const std::string kFileNamePrompt = "     Drive:\\Path\\Filename.ext. <ENTER> exits: ";
constexpr int kFileNameRow = 11;
constexpr int kEntryColumn = 47;  // right after the file-name prompt

// One key press: typed text, or a key the emulated terminal encodes in its present modes.
struct Press {
  std::string text;
  VTermKey key = VTERM_KEY_NONE;
  VTermModifier modifiers = VTERM_MOD_NONE;
};

Press typed(std::string text) {
  return {std::move(text)};
}
Press key(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE) {
  return {"", key, modifiers};
}

std::string bytesOf(PtyHarness& harness, const Press& press) {
  if (press.key == VTERM_KEY_NONE) return press.text;
  return harness.screen().keyBytes(press.key, press.modifiers);
}

// Starts the program and brings it to the file-name question.
void reachFileName(PtyHarness& harness) {
  ASSERT_TRUE(harness.waitForRow(8, kDirectoryQuestion)) << harness.screen().screenText();
  harness.type("n\r");
  ASSERT_TRUE(harness.waitUntil([&] {
    return harness.row(kFileNameRow) + " " == kFileNamePrompt &&
           harness.cursorColumn() == kEntryColumn;
  })) << harness.screen().screenText();
}

bool entryShown(PtyHarness& harness, const std::string& entry, int cursorColumn) {
  // The emulator's rows end at their last glyph.
  std::string shown = kFileNamePrompt + entry;
  shown.erase(shown.find_last_not_of(' ') + 1);
  return harness.waitUntil([&] {
    return harness.row(kFileNameRow) == shown && harness.cursorRow() == kFileNameRow &&
           harness.cursorColumn() == cursorColumn;
  });
}

struct EditCase {
  const char* name;
  std::vector<Press> presses;
  std::string entry;  // as shown and as entered
  int position;       // of the cursor, in cells from the start of the entry
  bool insert;        // the insert flag at the end, shown as a block cursor
};

void PrintTo(const EditCase& c, std::ostream* out) {
  *out << c.name;
}

const EditCase kEditCases[] = {
    {.name = "LeftThenOverwrite",
     .presses = {typed("abc"), key(VTERM_KEY_LEFT), key(VTERM_KEY_LEFT), typed("X")},
     .entry = "aXc",
     .position = 2,
     .insert = false},
    {.name = "HomeThenInsert",
     .presses = {typed("abc"), key(VTERM_KEY_HOME), key(VTERM_KEY_INS), typed("XY")},
     .entry = "XYabc",
     .position = 2,
     .insert = true},
    {.name = "InsertEndsAtAMove",
     .presses = {typed("abc"), key(VTERM_KEY_HOME), key(VTERM_KEY_INS), key(VTERM_KEY_RIGHT),
                 typed("X")},
     .entry = "aXc",
     .position = 2,
     .insert = false},
    {.name = "DelUnderTheCursorAndAtTheEnd",
     .presses = {typed("abcd"), key(VTERM_KEY_HOME), key(VTERM_KEY_DEL), key(VTERM_KEY_END),
                 key(VTERM_KEY_DEL), typed("e")},
     .entry = "bcde",
     .position = 4,
     .insert = false},
    {.name = "RightAtTheEndEntersABlank",
     .presses = {typed("ab"), key(VTERM_KEY_RIGHT), typed("c")},
     .entry = "ab c",
     .position = 4,
     .insert = false},
    {.name = "CtrlLeftAndCtrlRightByWords",
     .presses = {typed("one two"), key(VTERM_KEY_LEFT, VTERM_MOD_CTRL),
                 key(VTERM_KEY_LEFT, VTERM_MOD_CTRL), key(VTERM_KEY_RIGHT, VTERM_MOD_CTRL),
                 typed("X")},
     .entry = "one Xwo",
     .position = 5,
     .insert = false},
    {.name = "BackspaceBothEncodings",
     .presses = {typed("abcd"), key(VTERM_KEY_BACKSPACE), typed("\x08"), typed("X")},
     .entry = "abX",
     .position = 3,
     .insert = false},
    {.name = "UnknownSequenceIsSwallowed",
     .presses = {typed("ab"), typed("\x1b[99;9~"), typed("c")},
     .entry = "abc",
     .position = 3,
     .insert = false},
    {.name = "GlyphsOutsideAscii",
     .presses = {typed("é½"), key(VTERM_KEY_HOME), typed("Ü")},
     .entry = "Ü½",
     .position = 1,
     .insert = false},
};

// Each case typed key by key, as a person types, and as one burst, as a paste or a fast typist
// sends it: the decoder must find the same keys either way.
class LineEditingTest : public ::testing::TestWithParam<std::tuple<EditCase, bool>> {};

TEST_P(LineEditingTest, TheEntryAndTheCursorFollowTheKeys) {
  const auto& [c, burst] = GetParam();
  PtyHarness harness;
  reachFileName(harness);
  std::string all;
  for (const Press& press : c.presses) {
    if (burst) {
      all += bytesOf(harness, press);
    } else {
      harness.type(bytesOf(harness, press));
      harness.settle(std::chrono::milliseconds(60));
    }
  }
  harness.type(all);

  ASSERT_TRUE(entryShown(harness, c.entry, kEntryColumn + c.position))
      << "cursor at column " << harness.cursorColumn() << ":\n"
      << harness.screen().screenText();
  EXPECT_EQ(harness.screen().cursorVisible(), true);
  EXPECT_EQ(harness.screen().cursorShape(),
            c.insert ? VTERM_PROP_CURSORSHAPE_BLOCK : VTERM_PROP_CURSORSHAPE_UNDERLINE);
}

INSTANTIATE_TEST_SUITE_P(Keys, LineEditingTest,
                         ::testing::Combine(::testing::ValuesIn(kEditCases), ::testing::Bool()),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).name) +
                                  (std::get<1>(param.param) ? "_InOneBurst" : "_KeyByKey");
                         });

// Esc alone is told from the start of a sequence by the pause after it.
TEST(LineEditingEndToEnd, EscAloneClearsTheEntry) {
  PtyHarness harness;
  reachFileName(harness);
  harness.type("abc");
  ASSERT_TRUE(entryShown(harness, "abc", kEntryColumn + 3));
  harness.type("\x1b");
  ASSERT_TRUE(entryShown(harness, "", kEntryColumn)) << harness.screen().screenText();
  harness.type("d");
  EXPECT_TRUE(entryShown(harness, "d", kEntryColumn + 1)) << harness.screen().screenText();
}

// What was typed is what the program got: the missing-file message repeats the entered name.
TEST(LineEditingEndToEnd, EnterHandsTheEditedEntryToTheDialogue) {
  PtyHarness harness;
  reachFileName(harness);
  harness.type("NOFLE.TXT");
  for (int i = 0; i < 6; ++i) harness.type(harness.screen().keyBytes(VTERM_KEY_LEFT));
  harness.type(harness.screen().keyBytes(VTERM_KEY_INS) + "I");
  ASSERT_TRUE(entryShown(harness, "NOFILE.TXT", kEntryColumn + 4)) << harness.screen().screenText();
  harness.type("\r");
  EXPECT_TRUE(harness.waitForRow(13, "      NOFILE.TXT ....does NOT exist....try again. ?"))
      << harness.screen().screenText();
}

// Ctrl-C typed in the same burst as the characters before it: they are entered first, then the
// break acts, and keys behind it are thrown away.
TEST(LineEditingEndToEnd, CharactersTypedWithCtrlCAreEnteredBeforeTheBreak) {
  PtyHarness harness;
  reachFileName(harness);
  harness.type(
      "ab\x03"
      "cd");
  ASSERT_TRUE(harness.waitForRow(kFileNameRow + 1, "Hit any key to return to system"))
      << harness.screen().screenText();
  EXPECT_EQ(harness.row(kFileNameRow), kFileNamePrompt + "ab*Break*");
  EXPECT_FALSE(harness.waitForExit(std::chrono::milliseconds(300)))
      << "the keys typed with the break do not answer the wait";

  std::optional<int> status;
  for (int press = 0; press < 50 && !status; ++press) {
    harness.type("x");
    status = harness.waitForExit(std::chrono::milliseconds(200));
  }
  ASSERT_TRUE(PtyHarness::exitedWith(status, 0));
  EXPECT_EQ(harness.unrestored(), "");
  EXPECT_EQ(harness.cursorRow(), kFileNameRow + 2) << "a line end follows the key";
  EXPECT_EQ(harness.cursorColumn(), 1);
}

}  // namespace
}  // namespace leafturn::testing
