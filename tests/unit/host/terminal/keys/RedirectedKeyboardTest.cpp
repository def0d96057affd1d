/*
 * Checks the keyboard used when input comes from a pipe or file: bytes arrive as characters
 * without sequence decoding, and the line ends of host text become Enter. Most tests fill a pipe,
 * close its write end so that reading can finish, and compare the keys. Those that leave the pipe
 * open follow keyWaiting() step by step, because reading from an empty open pipe would wait.
 */
#include "host/terminal/RedirectedKeyboard.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KeyPrinting.h"
#include "support/CaseName.h"

namespace leafturn::testing {
namespace {

using host::RedirectedKeyboard;

// A pipe standing in for the redirected standard input; the test writes into it.
class Pipe {
 public:
  // EXPECT and not ASSERT, because ASSERT returns from the function and does not compile in a
  // constructor.
  Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
  ~Pipe() {
    closeWriteEnd();
    ::close(fds_[0]);
  }
  int readEnd() const { return fds_[0]; }
  void write(const std::string& bytes) {
    ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void closeWriteEnd() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    // Marks the end as closed, so the destructor does not close the same number again after it may
    // have been reused.
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

// Stops only at the end of input, which is not added to the result. The write end must be closed
// first, or the loop would wait for more.
std::vector<Key> readAll(RedirectedKeyboard& keyboard) {
  std::vector<Key> keys;
  for (Key key = keyboard.readKey(); key != Key::endOfInput(); key = keyboard.readKey()) {
    keys.push_back(key);
  }
  return keys;
}

struct LineEndCase {
  const char* name;
  std::string input;
  std::vector<Key> keys;
};

void PrintTo(const LineEndCase& c, std::ostream* out) {
  *out << c.name;
}

class RedirectedLineEndTest : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(RedirectedLineEndTest, HostLineEndsAreEnter) {
  Pipe pipe;
  pipe.write(GetParam().input);
  pipe.closeWriteEnd();
  RedirectedKeyboard keyboard(pipe.readEnd());
  EXPECT_EQ(readAll(keyboard), GetParam().keys);
}

const Key kEnter = Key::character(0x0D);

// An LF, a CR or a CR LF pair each make one Enter. "\n\r\n\r\r\n" splits into LF, CR LF, CR and CR
// LF, which gives four. The input holding a NUL needs its explicit length of 3, since the string
// would otherwise end after the 'a'.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RedirectedLineEndTest,
    ::testing::Values(
        LineEndCase{.name = "Lf", .input = "a\nb\n", .keys = {chr('a'), kEnter, chr('b'), kEnter}},
        LineEndCase{.name = "CrLfCountsOnce",
                    .input = "a\r\nb\r\n",
                    .keys = {chr('a'), kEnter, chr('b'), kEnter}},
        LineEndCase{.name = "Cr", .input = "a\rb\r", .keys = {chr('a'), kEnter, chr('b'), kEnter}},
        LineEndCase{.name = "LfCrIsTwoLineEnds",
                    .input = "a\n\rb",
                    .keys = {chr('a'), kEnter, kEnter, chr('b')}},
        LineEndCase{.name = "EmptyLines",
                    .input = "\n\r\n\r\r\n",
                    .keys = {kEnter, kEnter, kEnter, kEnter}},
        LineEndCase{.name = "NoLineEndAtTheEnd", .input = "60", .keys = {chr('6'), chr('0')}},
        LineEndCase{.name = "Empty", .input = "", .keys = {}},
        LineEndCase{.name = "BytesAsTyped",
                    .input = std::string("\x1b\t\x08\x7f\x82\xff", 6),
                    .keys = {chr(0x1B), chr(0x09), chr(0x08), chr(0x7F), chr(0x82), chr(0xFF)}},
        LineEndCase{.name = "CtrlCIsBreak", .input = "a\x03", .keys = {chr('a'), Key::breakKey()}},
        LineEndCase{.name = "NulIsNoKeyCode",
                    .input = std::string("a\0b", 3),
                    .keys = {chr('a'), Key::extendedKey(ExtendedKey::Other), chr('b')}}),
    CaseNamed());

TEST(RedirectedKeyboardTest, EndOfInputRepeats) {
  Pipe pipe;
  pipe.write("y");
  pipe.closeWriteEnd();
  RedirectedKeyboard keyboard(pipe.readEnd());
  EXPECT_EQ(keyboard.readKey(), chr('y'));
  EXPECT_EQ(keyboard.readKey(), Key::endOfInput());
  EXPECT_EQ(keyboard.readKey(), Key::endOfInput());
  EXPECT_TRUE(keyboard.keyWaiting()) << "the end is there at once, readKey() does not block";
}

// The write end stays open, so an empty pipe means no key yet. Once it is closed, the end of input
// itself counts as waiting.
TEST(RedirectedKeyboardTest, KeyWaitingFollowsThePipe) {
  Pipe pipe;
  RedirectedKeyboard keyboard(pipe.readEnd());
  EXPECT_FALSE(keyboard.keyWaiting());
  pipe.write("ab");
  EXPECT_TRUE(keyboard.keyWaiting());
  EXPECT_EQ(keyboard.readKey(), chr('a'));
  EXPECT_TRUE(keyboard.keyWaiting());
  EXPECT_EQ(keyboard.readKey(), chr('b'));
  EXPECT_FALSE(keyboard.keyWaiting());
}

// The LF of a CR LF pair arriving by itself is no key: nothing is waiting after it.
TEST(RedirectedKeyboardTest, CrLfSplitAcrossWritesCountsOnce) {
  Pipe pipe;
  RedirectedKeyboard keyboard(pipe.readEnd());
  pipe.write("a\r");
  EXPECT_EQ(keyboard.readKey(), chr('a'));
  // Enter is given at the CR without waiting to see whether an LF follows. The keyboard has to
  // remember the CR until the next byte arrives, to drop an LF then.
  EXPECT_EQ(keyboard.readKey(), kEnter);
  pipe.write("\n");
  EXPECT_FALSE(keyboard.keyWaiting());
  pipe.write("b");
  EXPECT_TRUE(keyboard.keyWaiting());
  EXPECT_EQ(keyboard.readKey(), chr('b'));
}

// discardTypeAhead() drops nothing here, because the bytes ahead are prepared answers. After the
// '1' is read, its Enter, the '2' and the last Enter must all still come.
TEST(RedirectedKeyboardTest, DiscardKeepsTheAnswersAhead) {
  Pipe pipe;
  pipe.write("1\n2\n");
  pipe.closeWriteEnd();
  RedirectedKeyboard keyboard(pipe.readEnd());
  EXPECT_EQ(keyboard.readKey(), chr('1'));
  keyboard.discardTypeAhead();
  EXPECT_EQ(readAll(keyboard), (std::vector<Key>{kEnter, chr('2'), kEnter}));
  EXPECT_FALSE(keyboard.isConsole());
}

TEST(RedirectedKeyboardTest, FileLongerThanOneReadAndUnreadableInput) {
  char path[] = "/tmp/leafturn-keys-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::unlink(path);
  // The CR ends the first read of the buffer, its LF begins the second.
  const std::string text = std::string(4095, 'x') + "\r\ny";
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::lseek(fd, 0, SEEK_SET);
  RedirectedKeyboard file(fd);
  const std::vector<Key> keys = readAll(file);
  // The 4098 bytes make 4097 keys: 4095 times 'x', one Enter for the pair, and 'y'. A pair counted
  // twice at the buffer border would give 4098.
  ASSERT_EQ(keys.size(), 4097u);
  EXPECT_EQ(keys[4095], kEnter);
  EXPECT_EQ(keys[4096], chr('y'));
  ::close(fd);

  // A directory can be opened but read() on it fails, and the keyboard reports that failure as the
  // end of input.
  const int directory = ::open("/", O_RDONLY | O_DIRECTORY);
  RedirectedKeyboard unreadable(directory);
  EXPECT_EQ(unreadable.readKey(), Key::endOfInput());
  ::close(directory);
}

}  // namespace
}  // namespace leafturn::testing
