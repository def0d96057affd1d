#include "host/terminal/TerminalKeyboard.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "KeyPrinting.h"
#include "devices/SessionEnded.h"
#include "host/terminal/KeySequences.h"
#include "host/terminal/TerminalCapabilities.h"
#include "host/terminal/TerminalSession.h"
#include "support/CaseName.h"
#include "unit/host/terminal/TerminalFixtures.h"

namespace leafturn::testing {
namespace {

using host::KeySequences;
using host::TerminalCapabilities;
using host::TerminalKeyboard;
using host::TerminalSession;
using enum ExtendedKey;

// The keyboard reading the terminal's bytes from a pipe the test writes into; the session sees
// no terminal, so it leaves the test's own terminal alone.
class TerminalKeyboardTest : public ::testing::Test {
 protected:
  TerminalKeyboardTest() {
    EXPECT_EQ(::pipe(input_), 0);
    EXPECT_EQ(::pipe(output_), 0);
    session_ = std::make_unique<TerminalSession>(capabilities_, input_[0], output_[1]);
    keyboard_ = std::make_unique<TerminalKeyboard>(*session_, sequences_, input_[0]);
  }
  ~TerminalKeyboardTest() override {
    keyboard_.reset();
    session_.reset();
    for (int fd : {input_[0], input_[1], output_[0], output_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }

  void send(const std::string& bytes) {
    ASSERT_EQ(::write(input_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void hangUpTerminal() {
    ::close(input_[1]);
    input_[1] = -1;
  }
  TerminalKeyboard& keyboard() { return *keyboard_; }

 private:
  int input_[2] = {-1, -1};
  int output_[2] = {-1, -1};
  TerminalCapabilities capabilities_ = ansiCapabilities();
  KeySequences sequences_ = KeySequences::builtIn();
  std::unique_ptr<TerminalSession> session_;
  std::unique_ptr<TerminalKeyboard> keyboard_;
};

TEST_F(TerminalKeyboardTest, DecodesTypedBytes) {
  send("a\xc3\xa9\x1b[3~\x7f\r");
  for (const Key& expected : {chr('a'), chr(0x82), ext(Delete), chr(0x08), chr(0x0D)}) {
    EXPECT_EQ(keyboard().readKey(), expected);
  }
  EXPECT_FALSE(keyboard().keyWaiting());
  EXPECT_TRUE(keyboard().isConsole());
}

// The first read ends inside the sequence; the keyboard waits for its rest instead of taking its
// bytes as typed.
TEST_F(TerminalKeyboardTest, SequenceSplitAcrossReadsIsOneKey) {
  const std::string filler(TerminalKeyboard::kReadSize - 2, 'x');
  send(filler + "\x1b[1;5D" + "y");
  for (std::size_t i = 0; i < filler.size(); ++i) ASSERT_EQ(keyboard().readKey(), chr('x'));
  EXPECT_EQ(keyboard().readKey(), ext(CtrlLeft));
  EXPECT_EQ(keyboard().readKey(), chr('y'));
}

TEST_F(TerminalKeyboardTest, EscAloneAfterTheWait) {
  send("\x1b");
  EXPECT_TRUE(keyboard().keyWaiting());
  EXPECT_EQ(keyboard().readKey(), chr(0x1B));
  send("\x1b[99~\x1bx");
  EXPECT_EQ(keyboard().readKey(), ext(Other));
  EXPECT_EQ(keyboard().readKey(), ext(AltKey));
}

TEST_F(TerminalKeyboardTest, CtrlCIsBreak) {
  send("1\x03");
  EXPECT_EQ(keyboard().readKey(), chr('1'));
  EXPECT_EQ(keyboard().readKey(), Key::breakKey());
}

TEST_F(TerminalKeyboardTest, DiscardDropsBytesAlreadyRead) {
  send("abc");
  EXPECT_EQ(keyboard().readKey(), chr('a'));
  EXPECT_TRUE(keyboard().keyWaiting());
  keyboard().discardTypeAhead();
  EXPECT_FALSE(keyboard().keyWaiting());
}

struct TypedAheadCase {
  const char* name;
  std::string typed;
  bool found;
};

void PrintTo(const TypedAheadCase& c, std::ostream* out) {
  *out << c.name;
}

class TypedAheadTest : public TerminalKeyboardTest,
                       public ::testing::WithParamInterface<TypedAheadCase> {};

// Between the lines of a pass: the break is found among the keys typed ahead.
TEST_P(TypedAheadTest, ABreakAmongTheKeysTypedAheadIsFound) {
  send(GetParam().typed);
  EXPECT_EQ(keyboard().breakTyped(), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypedAheadTest,
    ::testing::Values(
        TypedAheadCase{.name = "nothing typed", .typed = "", .found = false},
        TypedAheadCase{.name = "keys without a break", .typed = "ab\r", .found = false},
        TypedAheadCase{.name = "a break after a key", .typed = "a\x03", .found = true},
        // Alt-C: a break too.
        TypedAheadCase{.name = "Alt C", .typed = "\x1b\x03", .found = true},
        TypedAheadCase{
            .name = "a break behind a whole sequence", .typed = "\x1b[1;5D\x03", .found = true},
        // The start of a sequence is not decoded yet.
        TypedAheadCase{.name = "the start of a sequence", .typed = "\x1b[1;5", .found = false}),
    CaseNamed());

// The keys typed ahead are still read after the break was looked for, in order, as nothing had
// looked at them.
TEST_F(TerminalKeyboardTest, LookingForABreakTakesNoKeyTypedAhead) {
  send("yes\x1b[D");
  EXPECT_FALSE(keyboard().breakTyped());
  EXPECT_FALSE(keyboard().breakTyped()) << "looking again changes nothing";
  for (const Key expected :
       {Key::character('y'), Key::character('e'), Key::character('s'), Key::extendedKey(Left)}) {
    EXPECT_EQ(keyboard().readKey(), expected);
  }
}

TEST_F(TerminalKeyboardTest, TerminalGoneEndsTheProgram) {
  hangUpTerminal();
  try {
    keyboard().readKey();
    ADD_FAILURE() << "a key from a terminal that is gone";
  } catch (const SessionEnded& ended) {
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.message, "") << "nobody is there to read it";
  }
}

// A SIGINT from outside while a key is awaited is the break key. Run apart, because a SIGINT
// that came before the wait would end the process.
TEST_F(TerminalKeyboardTest, InterruptWhileWaitingIsBreak) {
  constexpr int kBreak = 3;
  constexpr int kOtherKey = 4;
  EXPECT_EXIT(
      {
        std::thread sender([] {
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          ::kill(::getpid(), SIGINT);
        });
        const Key key = keyboard().readKey();
        sender.join();
        std::_Exit(key == Key::breakKey() ? kBreak : kOtherKey);
      },
      ::testing::ExitedWithCode(kBreak), "");
}

}  // namespace
}  // namespace leafturn::testing
