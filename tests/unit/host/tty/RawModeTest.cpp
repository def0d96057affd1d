/*
 * Puts a pseudo-terminal into each raw form, reads its modes back through the slave side, and
 * checks that restore() returns them to what was recorded before. The Keys form keeps output
 * processing and the suspend key, while the Bytes form switches off output processing and signals
 * too.
 */
#include "host/tty/RawMode.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace leafturn::testing {
namespace {

using host::RawMode;

class RawModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    tcgetattr(slave_, &original_);
  }
  void TearDown() override {
    close(master_);
    close(slave_);
  }
  termios modes() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now;
  }
  void expectOriginal() const {
    const termios now = modes();
    EXPECT_EQ(now.c_iflag, original_.c_iflag);
    EXPECT_EQ(now.c_oflag, original_.c_oflag);
    EXPECT_EQ(now.c_lflag, original_.c_lflag);
    EXPECT_EQ(now.c_cc[VINTR], original_.c_cc[VINTR]);
  }

  int master_ = -1;
  int slave_ = -1;
  termios original_{};
};

TEST_F(RawModeTest, KeysComeOneByOneWithCtrlZStillSignallingAndOutputUntouched) {
  RawMode raw(slave_, RawMode::Form::Keys);
  ASSERT_TRUE(raw.enter());
  const termios now = modes();
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_NE(now.c_lflag & ISIG, 0u);
  // ISIG stays on for Ctrl-Z, so the interrupt and quit characters are disabled one by one; Ctrl-C
  // then arrives as a byte instead of raising SIGINT.
  EXPECT_EQ(now.c_cc[VINTR], _POSIX_VDISABLE);
  EXPECT_EQ(now.c_cc[VQUIT], _POSIX_VDISABLE);
  EXPECT_EQ(now.c_cc[VSUSP], original_.c_cc[VSUSP]);
  EXPECT_EQ(now.c_oflag, original_.c_oflag);
  raw.restore();
  expectOriginal();
}

TEST_F(RawModeTest, BytesPassUnchangedAndNothingSignals) {
  RawMode raw(slave_, RawMode::Form::Bytes);
  ASSERT_TRUE(raw.enter());
  const termios now = modes();
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), 0u);
  // With OPOST on, the terminal could change output bytes, for example by turning LF into CR LF.
  EXPECT_EQ(now.c_oflag & OPOST, 0u);
  raw.restore();
  expectOriginal();
}

// Entered again (after a stop and continue), the raw form is made from the modes first found,
// and restore gives those back, not the raw ones.
TEST_F(RawModeTest, EnteringAgainKeepsTheModesFirstFound) {
  RawMode raw(slave_, RawMode::Form::Keys);
  ASSERT_TRUE(raw.enter());
  raw.restore();
  ASSERT_TRUE(raw.enter());
  ASSERT_TRUE(raw.enter());
  raw.restore();
  expectOriginal();
}

TEST(RawModeOfAFile, NotATerminalIsLeftAlone) {
  const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  RawMode raw(fd, RawMode::Form::Bytes);
  // /dev/null has no terminal modes to read, so enter() reports failure.
  EXPECT_FALSE(raw.enter());
  raw.restore();  // nothing saved: no call that could fail
  close(fd);
}

TEST(RawModeOfAFile, RestoreWithoutEnterChangesNothing) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  tcgetattr(slave, &before);
  // Turning echo off makes the modes differ from those of a fresh terminal, so a restore() that
  // wrote default modes would be noticed.
  before.c_lflag &= ~ECHO;
  tcsetattr(slave, TCSANOW, &before);
  RawMode(slave, RawMode::Form::Keys).restore();
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  close(master);
  close(slave);
}

}  // namespace
}  // namespace leafturn::testing
