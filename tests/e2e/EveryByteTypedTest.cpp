#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/Cp437Reference.h"
#include "support/PtyHarness.h"

namespace leafturn::testing {
namespace {

const std::string kDirectoryQuestion = "     Do you want a directory listing (Y/n)?.:";
const std::string kFileNamePrompt = "     Drive:\\Path\\Filename.ext. <ENTER> exits: ";
constexpr int kRow = 11;
constexpr int kEntryColumn = 47;

constexpr char kCtrlU = 0x15;
constexpr std::uint8_t kCtrlC = 0x03;
constexpr std::uint8_t kEnter = 0x0D;
constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kCtrlZ = 0x1A;  // the terminal's suspend key

// What each editing key makes of the entry "ab" with the cursor on the "b", once "c" is typed
// after it; the cursor's position; whether the key beeps, and whether insert mode is left on.
struct Outcome {
  std::string entry;
  int position;
  bool beeps = false;
  bool insert = false;
};

const std::map<std::uint8_t, Outcome> kEditingKeys = {
    {0x02, {"cb", 1}},                // Ctrl-B: word left
    {0x05, {"ac", 2}},                // Ctrl-E: removes to the end
    {0x06, {"abc", 3}},               // Ctrl-F: word right
    {0x07, {"ac", 2, true}},          // Ctrl-G
    {0x08, {"c", 1}},                 // Backspace
    {0x09, {"a       c", 9}},         // Tab: blanks up to position 8
    {0x0A, {"ac", 2}},                // Ctrl-J: nothing
    {0x0B, {"cb", 1}},                // Ctrl-K: Home
    {0x0C, {"ac", 2, true}},          // Ctrl-L
    {0x0E, {"abc", 3}},               // Ctrl-N: End
    {0x12, {"acb", 2, false, true}},  // Ctrl-R: insert mode
    {0x14, {"ac", 2}},                // Ctrl-T: nothing
    {0x15, {"c", 1}},                 // Ctrl-U: empties the entry
    {0x1B, {"c", 1}},                 // Esc: empties the entry
    {0x1C, {"abc", 3}},               // Ctrl-\: Right
    {0x1D, {"cb", 1}},                // Ctrl-]: Left
    {0x1E, {"ac", 2, true}},          // Ctrl-^
    {0x1F, {"ac", 2, true}},          // Ctrl-_
};

class EveryByteTyped : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(harness.waitForRow(8, kDirectoryQuestion)) << harness.screen().screenText();
    harness.type("n\r");
    ASSERT_TRUE(showsEntry("", 0));
  }

  bool showsEntry(const std::string& entry, int position) {
    std::string row = kFileNamePrompt + entry;
    row.erase(row.find_last_not_of(' ') + 1);
    return harness.waitUntil([&] {
      return harness.row(kRow) == row && harness.cursorRow() == kRow &&
             harness.cursorColumn() == kEntryColumn + position;
    });
  }

  // Types "ab", Left, the key's bytes and "c", and checks the screen against the outcome.
  void typeBetween(const std::string& key, const Outcome& outcome, bool pauseAfterKey) {
    harness.type(std::string(1, kCtrlU));
    ASSERT_TRUE(showsEntry("", 0)) << harness.screen().screenText();
    const int bells = harness.screen().bells();
    harness.type("ab" + harness.screen().keyBytes(VTERM_KEY_LEFT) + key);
    if (pauseAfterKey) harness.settle(std::chrono::milliseconds(100));
    harness.type("c");
    ASSERT_TRUE(showsEntry(outcome.entry, outcome.position))
        << "cursor at column " << harness.cursorColumn() << "\n"
        << harness.screen().screenText();
    EXPECT_EQ(harness.screen().bells() - bells, outcome.beeps ? 1 : 0);
    EXPECT_EQ(harness.screen().cursorShape(),
              outcome.insert ? VTERM_PROP_CURSORSHAPE_BLOCK : VTERM_PROP_CURSORSHAPE_UNDERLINE);
  }

  PtyHarness harness;
};

// Every byte but the two that end the entry (Ctrl-C and Enter have tests of their own).
std::vector<int> typedBytes() {
  std::vector<int> bytes;
  for (int code = 0x01; code <= 0xFF; ++code) {
    if (code != kCtrlC && code != kEnter) bytes.push_back(code);
  }
  return bytes;
}

// "Byte0x41" for the byte 0x41.
std::string byteName(const ::testing::TestParamInfo<int>& info) {
  char name[16];
  std::snprintf(name, sizeof name, "Byte0x%02X", static_cast<unsigned>(info.param));
  return name;
}

class EveryByte : public EveryByteTyped, public ::testing::WithParamInterface<int> {};

// A typed character arrives as the UTF-8 of its glyph, as the terminal sends it for a pasted or
// composed character; the ones the key table does not claim are entered and shown as that glyph.
// Editing keys arrive as their control bytes.
TEST_P(EveryByte, IsEnteredOrEditsAsTheKeyTableSays) {
  const auto byte = static_cast<std::uint8_t>(GetParam());
  const auto editing = kEditingKeys.find(byte);
  if (editing != kEditingKeys.end()) {
    typeBetween(std::string(1, static_cast<char>(byte)), editing->second, byte == kEsc);
  } else {
    const std::string glyph = cp437Glyph(byte);
    typeBetween(glyph, {"a" + glyph + "c", 3}, false);
    // The control characters that are typed also come as the bytes of their Ctrl keys.
    if (byte < 0x20 && byte != kCtrlZ) {
      typeBetween(std::string(1, static_cast<char>(byte)), {"a" + glyph + "c", 3}, false);
    }
  }
  if (HasFatalFailure()) return;
  // Still alive, and an entry made after it reaches the dialogue as typed.
  harness.type(std::string(1, kCtrlU) + "c\r");
  EXPECT_TRUE(harness.waitForRow(13, "      c ....does NOT exist....try again. ?"))
      << harness.screen().screenText();
}

INSTANTIATE_TEST_SUITE_P(Typed, EveryByte, ::testing::ValuesIn(typedBytes()), byteName);

}  // namespace
}  // namespace leafturn::testing
