/*
 * Checks the table of key sequences by decoding bytes with a KeyDecoder built on it, either with
 * the built-in forms alone or with what a terminfo entry brings. The terminfo test reads its
 * expected bytes from ncurses itself, apart from the host loader that fills the table. ncurses
 * keeps its current entry in the global cur_term, so the order in which entries are loaded
 * matters. A test that needs an entry which is not installed is skipped.
 */
#include "host/terminal/KeySequences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "KeyPrinting.h"
#include "host/terminal/KeyDecoder.h"
#include "host/terminal/TerminalCapabilities.h"
#include "support/CaseName.h"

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

// A name may be listed even if only some terminals define it, since the test passes over the
// missing ones. Several names can share one key: kf1 to kf12 all give FunctionKey, and the higher
// numbers listed give ModifiedFunction.
const std::vector<Capability> kKeyCapabilities = {
    {.name = "kcub1", .key = ext(Left)},
    {.name = "kcuf1", .key = ext(Right)},
    {.name = "kcuu1", .key = ext(Up)},
    {.name = "kcud1", .key = ext(Down)},
    {.name = "khome", .key = ext(Home)},
    {.name = "kend", .key = ext(End)},
    {.name = "kich1", .key = ext(Insert)},
    {.name = "kdch1", .key = ext(Delete)},
    {.name = "kpp", .key = ext(PageUp)},
    {.name = "knp", .key = ext(PageDown)},
    {.name = "kcbt", .key = ext(ShiftTab)},
    {.name = "kent", .key = chr(0x0D)},
    {.name = "kLFT5", .key = ext(CtrlLeft)},
    {.name = "kRIT5", .key = ext(CtrlRight)},
    {.name = "kHOM5", .key = ext(CtrlHome)},
    {.name = "kEND5", .key = ext(CtrlEnd)},
    {.name = "kPRV5", .key = ext(CtrlPageUp)},
    {.name = "kNXT5", .key = ext(CtrlPageDown)},
    {.name = "kf1", .key = ext(FunctionKey)},
    {.name = "kf2", .key = ext(FunctionKey)},
    {.name = "kf3", .key = ext(FunctionKey)},
    {.name = "kf4", .key = ext(FunctionKey)},
    {.name = "kf5", .key = ext(FunctionKey)},
    {.name = "kf6", .key = ext(FunctionKey)},
    {.name = "kf7", .key = ext(FunctionKey)},
    {.name = "kf8", .key = ext(FunctionKey)},
    {.name = "kf9", .key = ext(FunctionKey)},
    {.name = "kf10", .key = ext(FunctionKey)},
    {.name = "kf11", .key = ext(FunctionKey)},
    {.name = "kf12", .key = ext(FunctionKey)},
    {.name = "kf13", .key = ext(ModifiedFunction)},
    {.name = "kf20", .key = ext(ModifiedFunction)},
    {.name = "kf25", .key = ext(ModifiedFunction)},
    {.name = "kf48", .key = ext(ModifiedFunction)},
};

// The terminfo entry of one terminal, loaded for the table under test and read here on its own.
class TerminfoEntry {
 public:
  explicit TerminfoEntry(const char* terminal) {
    int status = 0;
    // With a status pointer setupterm() returns ERR for an unknown terminal; with a null one it
    // would print a message and exit the test program.
    found_ = setupterm(terminal, STDOUT_FILENO, &status) == OK;
  }
  ~TerminfoEntry() {
    // The entry lives in the global cur_term and not in this object, so this frees whichever entry
    // is current. After a failed load there is nothing of its own to free.
    if (found_) del_curterm(cur_term);
  }
  bool found() const { return found_; }
  // Empty when the entry has no such key.
  std::string sequence(const char* capability) const {
    const char* value = tigetstr(const_cast<char*>(capability));
    // tigetstr() returns null for an absent string and -1 cast to a pointer for a name that is no
    // string capability. Both must be caught before the conversion to std::string.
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
  int checked = 0;
  for (const Capability& capability : kKeyCapabilities) {
    const std::string bytes = entry.sequence(capability.name);
    if (bytes.empty()) continue;
    ++checked;
    // Passing false says that more bytes may follow, so the decoder has to recognise the sequence
    // from its own bytes; a Partial outcome fails here.
    const auto result = decoder.decode(bytes, false);
    EXPECT_EQ(result.outcome, KeyDecoder::Outcome::Found) << capability.name;
    EXPECT_EQ(result.length, bytes.size()) << capability.name;
    EXPECT_EQ(result.key, capability.key) << capability.name;
  }
  // Without this floor, an entry that yielded no sequences at all would pass with nothing checked.
  EXPECT_GE(checked, 20) << "the entry should define the common keys";
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminfoKeysTest,
                         ::testing::Values("xterm", "linux", "screen", "tmux-256color"),
                         [](const auto& param) { return caseName(param.param); });

// The Linux console's own entry brings keys the common forms lack.
TEST(KeySequencesTest, TerminfoAddsTheTerminalsOwnKeys) {
  const TerminfoEntry entry("linux");
  if (!entry.found()) GTEST_SKIP() << "no linux entry";
  const KeySequences common = KeySequences::builtIn();
  const KeySequences linux =
      KeySequences::forTerminfo(host::TerminfoEntry::load(STDOUT_FILENO, "linux"));
  const std::string shiftTab = "\x1b\t";
  const std::string shiftF3 = "\x1b[25~";
  // The common table knows neither sequence, yet each is taken whole as one Other key, so none of
  // its bytes are left over as typed characters.
  EXPECT_EQ(decodeAll(KeyDecoder(common), shiftTab + shiftF3),
            (std::vector<Key>{ext(Other), ext(Other)}));
  EXPECT_EQ(decodeAll(KeyDecoder(linux), shiftTab + shiftF3),
            (std::vector<Key>{ext(ShiftTab), ext(ModifiedFunction)}));
}

// The keys come from the entry they are given, whichever entry ncurses loaded last.
TEST(KeySequencesTest, ReadsTheEntryItIsGiven) {
  // The temporary is gone at the end of this condition, so its entry is freed before the loads
  // below.
  if (!TerminfoEntry("linux").found()) GTEST_SKIP() << "no linux entry";
  const char* saved = getenv("TERM");
  // Copied because the setenv() below may invalidate the pointer getenv() returned.
  const std::string previous = saved == nullptr ? "" : saved;
  setenv("TERM", "linux", 1);
  // No terminal is named here, so TERM has to be set before this call.
  const host::TerminfoEntry linux = host::TerminfoEntry::load(-1);
  // Loads xterm between the loading of the linux entry and the building of the table, so that a
  // table built from the entry ncurses loaded last would show up as wrong.
  const TerminfoEntry loadedLater("xterm");
  const KeySequences table = KeySequences::forTerminfo(linux);
  if (saved == nullptr) {
    unsetenv("TERM");
  } else {
    setenv("TERM", previous.c_str(), 1);
  }
  EXPECT_EQ(decodeAll(KeyDecoder(table), "\x1b\t"), (std::vector<Key>{ext(ShiftTab)}));
}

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
    // Comparing neighbours is enough while the entries are in byte order: whatever sorts between a
    // string and a longer one starting with it has the same start. With "ab", "abc" and "abz", the
    // pair "ab" and "abc" already fails.
    const auto next = std::next(it);
    if (next == entries.end()) break;
    EXPECT_FALSE(next->first.starts_with(it->first)) << ::testing::PrintToString(it->first);
  }
}

TEST(KeySequencesTest, LoneBytesAreNeverSequences) {
  // add() ignores a sequence of a single byte. ESC matters most, as it also begins the longer
  // sequences.
  KeySequences table;
  table.add("\x7f", ext(Delete));
  table.add("\x1b", ext(Other));
  table.add("\x1a", ext(Other));
  EXPECT_TRUE(table.entries().empty());
}

}  // namespace
}  // namespace leafturn::testing
