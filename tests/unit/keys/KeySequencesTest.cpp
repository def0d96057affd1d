/*
 * Checks the table of key sequences that the decoder works from, both the built-in forms and those
 * added from a terminfo entry. The terminfo tests read the same terminal's entry a second time
 * through ncurses and use its strings as input, so the expected bytes come from the system and not
 * from the table under test. Decoding goes through KeyDecoder, which shows that a sequence is
 * recognized as a whole. The remaining tests look at the table's entries directly and guard rules
 * that decoding relies on.
 */
#include "host/KeySequences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "KeyPrinting.h"
#include "host/KeyDecoder.h"
#include "host/TerminalCapabilities.h"

#include <curses.h>
#include <term.h>

namespace leafturn::testing {
namespace {

using host::KeyDecoder;
using host::KeySequences;
using enum ExtendedKey;

struct Capability {
  const char* name;
  Key key;
};

// Function keys above 12 are expected as ModifiedFunction, since entries number the shifted and
// ctrl forms on from there. An entry need not define all 34 names; the test skips those it lacks.
const std::vector<Capability> kKeyCapabilities = {
    {"kcub1", ext(Left)},
    {"kcuf1", ext(Right)},
    {"kcuu1", ext(Up)},
    {"kcud1", ext(Down)},
    {"khome", ext(Home)},
    {"kend", ext(End)},
    {"kich1", ext(Insert)},
    {"kdch1", ext(Delete)},
    {"kpp", ext(PageUp)},
    {"knp", ext(PageDown)},
    {"kcbt", ext(ShiftTab)},
    {"kent", chr(0x0D)},
    {"kLFT5", ext(CtrlLeft)},
    {"kRIT5", ext(CtrlRight)},
    {"kHOM5", ext(CtrlHome)},
    {"kEND5", ext(CtrlEnd)},
    {"kPRV5", ext(CtrlPageUp)},
    {"kNXT5", ext(CtrlPageDown)},
    {"kf1", ext(FunctionKey)},
    {"kf2", ext(FunctionKey)},
    {"kf3", ext(FunctionKey)},
    {"kf4", ext(FunctionKey)},
    {"kf5", ext(FunctionKey)},
    {"kf6", ext(FunctionKey)},
    {"kf7", ext(FunctionKey)},
    {"kf8", ext(FunctionKey)},
    {"kf9", ext(FunctionKey)},
    {"kf10", ext(FunctionKey)},
    {"kf11", ext(FunctionKey)},
    {"kf12", ext(FunctionKey)},
    {"kf13", ext(ModifiedFunction)},
    {"kf20", ext(ModifiedFunction)},
    {"kf25", ext(ModifiedFunction)},
    {"kf48", ext(ModifiedFunction)},
};

// The terminfo entry of one terminal, loaded for the table under test and read here on its own.
class TerminfoEntry {
 public:
  explicit TerminfoEntry(const char* terminal) {
    int status = 0;
    // With a status pointer, setupterm returns an error for an unknown terminal; with a null one
    // it would print a message and exit the test program.
    found_ = setupterm(terminal, STDOUT_FILENO, &status) == OK;
  }
  ~TerminfoEntry() {
    // Frees what setupterm stored in the global cur_term, and only after it succeeded.
    if (found_) del_curterm(cur_term);
  }
  bool found() const { return found_; }
  // Empty when the entry has no such key.
  std::string sequence(const char* capability) const {
    // Reads the entry that is current in ncurses at the time of the call, as tigetstr has no
    // argument for it. The cast is there for curses headers that declare the parameter without
    // const.
    const char* value = tigetstr(const_cast<char*>(capability));
    // tigetstr returns null for an absent string and -1 cast to a pointer for a name it does not
    // know as a string capability, which can happen with extended names such as kLFT5. The second
    // must not be read as a string.
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
  }

 private:
  bool found_ = false;
};

class TerminfoKeysTest : public ::testing::TestWithParam<const char*> {};

// Each key sequence of the real terminfo entry decodes, as a whole, to its key of the table.
TEST_P(TerminfoKeysTest, EntrySequencesMapToTheKeyTable) {
  const char* terminal = GetParam();
  const TerminfoEntry entry(terminal);
  if (!entry.found()) GTEST_SKIP() << "no terminfo entry for " << terminal;
  const KeySequences table =
      KeySequences::forTerminfo(host::TerminfoEntry::load(STDOUT_FILENO, terminal));
  const KeyDecoder decoder(table);
  // Counts the sequences really compared, so that an entry with hardly any keys cannot pass by
  // skipping them all.
  int checked = 0;
  for (const Capability& capability : kKeyCapabilities) {
    const std::string bytes = entry.sequence(capability.name);
    if (bytes.empty()) continue;
    ++checked;
    // Asked with more bytes possible, so a sequence that is also the start of a longer one would
    // come back as Partial and fail here.
    const auto result = decoder.decode(bytes, false);
    EXPECT_EQ(result.outcome, KeyDecoder::Outcome::Found) << capability.name;
    EXPECT_EQ(result.length, bytes.size()) << capability.name;
    EXPECT_EQ(result.key, capability.key) << capability.name;
  }
  EXPECT_GE(checked, 20) << "the entry should define the common keys";
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminfoKeysTest,
                         ::testing::Values("xterm", "linux", "screen", "tmux-256color"));

// The Linux console's own entry brings keys the common forms lack.
TEST(KeySequencesTest, TerminfoAddsTheTerminalsOwnKeys) {
  const TerminfoEntry entry("linux");
  if (!entry.found()) GTEST_SKIP() << "no linux entry";
  const KeySequences common = KeySequences::builtIn();
  const KeySequences linux =
      KeySequences::forTerminfo(host::TerminfoEntry::load(STDOUT_FILENO, "linux"));
  const std::string shiftTab = "\x1b\t";
  const std::string shiftF3 = "\x1b[25~";
  // Without the entry, Escape Tab is Alt with another key and ESC [25~ an unknown sequence, hence
  // Other twice. With it, the table's sequence has to win over the Alt reading.
  EXPECT_EQ(decodeAll(KeyDecoder(common), shiftTab + shiftF3),
            (std::vector<Key>{ext(Other), ext(Other)}));
  EXPECT_EQ(decodeAll(KeyDecoder(linux), shiftTab + shiftF3),
            (std::vector<Key>{ext(ShiftTab), ext(ModifiedFunction)}));
}

// The keys come from the entry they are given, whichever entry ncurses loaded last.
TEST(KeySequencesTest, ReadsTheEntryItIsGiven) {
  // The probe object is a temporary, so its entry is freed again before the test goes on.
  if (!TerminfoEntry("linux").found()) GTEST_SKIP() << "no linux entry";
  const char* saved = getenv("TERM");
  // Copied because setenv may invalidate the string getenv returned. The pointer itself is later
  // used only to tell an unset variable from an empty one.
  const std::string previous = saved == nullptr ? "" : saved;
  setenv("TERM", "linux", 1);
  // No terminal name is passed, which is why TERM is set to linux first.
  const host::TerminfoEntry linux = host::TerminfoEntry::load(-1);
  // Makes xterm the current ncurses entry before the table is built. A table read from that global
  // state would lack Escape Tab.
  const TerminfoEntry loadedLater("xterm");
  const KeySequences table = KeySequences::forTerminfo(linux);
  // TERM belongs to the whole process, so it is restored before the check for the tests that run
  // later.
  if (saved == nullptr) {
    unsetenv("TERM");
  } else {
    setenv("TERM", previous.c_str(), 1);
  }
  EXPECT_EQ(decodeAll(KeyDecoder(table), "\x1b\t"), (std::vector<Key>{ext(ShiftTab)}));
}

// A failed load must still leave a usable table with the built-in forms, not an empty one.
TEST(KeySequencesTest, UnknownTerminalKeepsTheCommonForms) {
  const KeySequences table =
      KeySequences::forTerminfo(host::TerminfoEntry::load(STDOUT_FILENO, "no-such-terminal-xyz"));
  EXPECT_EQ(decodeAll(KeyDecoder(table), "\x1b[1;5D\x1bOA"),
            (std::vector<Key>{ext(CtrlLeft), ext(Up)}));
}

// A sequence that is the start of another would end that one early: the rest would be typed.
TEST(KeySequencesTest, NoCommonFormIsTheStartOfAnother) {
  const KeySequences table = KeySequences::builtIn();
  const auto& entries = table.entries();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    // Comparing neighbours is enough because the entries are ordered by sequence: everything that
    // begins with a given sequence follows directly behind it.
    const auto next = std::next(it);
    if (next == entries.end()) break;
    EXPECT_FALSE(next->first.starts_with(it->first)) << ::testing::PrintToString(it->first);
  }
}

// Single bytes are refused by add, since a terminal's entry may give one for a key. A stored 0x7f
// would turn Backspace into Delete, and a stored Escape would be a start of nearly all other
// sequences.
TEST(KeySequencesTest, LoneBytesAreNeverSequences) {
  KeySequences table;
  table.add("\x7f", ext(Delete));
  table.add("\x1b", ext(Other));
  table.add("\x1a", ext(Other));
  EXPECT_TRUE(table.entries().empty());
}

}  // namespace
}  // namespace leafturn::testing
