#include <gtest/gtest.h>
#include <termios.h>

#include <csignal>
#include <string>

#include "support/PtyHarness.h"

namespace leafturn::testing {
namespace {

const char kBannerTitle[] = "                     ║  LEAFTURN                              ║";

void expectRestored(PtyHarness& harness) {
  const termios modes = harness.terminalModes();
  EXPECT_NE(modes.c_lflag & ICANON, 0u);
  EXPECT_NE(modes.c_lflag & ECHO, 0u);
  EXPECT_NE(modes.c_iflag & ICRNL, 0u);
  EXPECT_EQ(harness.screen().upKeyBytes(), "\x1b[A") << "keypad mode off";
  EXPECT_TRUE(harness.screen().cursorVisible());
}

class EndingSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignalTest, EndsWithStatusZeroAndTheTerminalRestored) {
  PtyHarness harness;
  ASSERT_TRUE(harness.waitForRow(2, kBannerTitle)) << harness.screen().screenText();
  harness.settle();
  const int row = harness.cursorRow();
  const int column = harness.cursorColumn();
  harness.sendSignal(GetParam());
  ASSERT_TRUE(PtyHarness::exitedWith(harness.waitForExit(), 0));
  expectRestored(harness);
  EXPECT_EQ(harness.row(2), kBannerTitle) << "the last screen stays";
  EXPECT_EQ(harness.cursorRow(), row);
  EXPECT_EQ(harness.cursorColumn(), column);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(TerminalRobustnessTest, ATerminalThatClosesEndsTheProgram) {
  PtyHarness harness;
  ASSERT_TRUE(harness.waitForRow(2, kBannerTitle));
  harness.settle();
  harness.closeMaster();
  EXPECT_TRUE(PtyHarness::exitedWith(harness.waitForExit(), 0));
}

TEST(TerminalRobustnessTest, AResizeRedrawsTheScreenAndKeepsTheCursor) {
  PtyHarness harness;
  ASSERT_TRUE(harness.waitForRow(2, kBannerTitle));
  harness.settle();
  const std::string before = harness.screen().screenText();
  const int row = harness.cursorRow();
  const int column = harness.cursorColumn();
  for (int rows : {24, 25}) {
    harness.screen().feed("\x1b[H\x1b[2Jwhat a resize may leave behind");
    harness.resize(rows, 80);
    ASSERT_TRUE(harness.waitForRow(2, kBannerTitle)) << harness.screen().screenText();
    harness.settle();
    EXPECT_EQ(harness.row(1), before.substr(0, before.find('\n')));
    EXPECT_EQ(harness.cursorRow(), row);
    EXPECT_EQ(harness.cursorColumn(), column);
  }
  EXPECT_EQ(harness.screen().screenText(), before);
}

}  // namespace
}  // namespace leafturn::testing
