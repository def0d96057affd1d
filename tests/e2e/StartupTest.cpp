#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "support/CaseName.h"
#include "support/PtyHarness.h"

namespace leafturn::testing {
namespace {

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

const std::string kBlanks21(21, ' ');
const std::string kBannerRows[5] = {
    kBlanks21 + "╔" + repeated("═", 40) + "╗",
    kBlanks21 + "║  LEAFTURN                              ║",
    kBlanks21 + "║ CONTINUOUS TEXT TO PRINTER   VER. 2.5  ║",
    kBlanks21 + "╚" + repeated("═", 40) + "╝",
    repeated("─", 79),
};

const std::string kDirectoryQuestion = "     Do you want a directory listing (Y/n)?.:";

bool bannerShown(const PtyHarness& harness) {
  for (int row = 1; row <= 5; ++row) {
    if (harness.row(row) != kBannerRows[row - 1]) return false;
  }
  return true;
}

// The modes a terminal has before any program touches it.
void expectCookedModes(const termios& modes) {
  EXPECT_NE(modes.c_lflag & ICANON, 0u);
  EXPECT_NE(modes.c_lflag & ECHO, 0u);
  EXPECT_NE(modes.c_lflag & ISIG, 0u);
  EXPECT_NE(modes.c_lflag & IEXTEN, 0u);
  EXPECT_NE(modes.c_iflag & ICRNL, 0u);
  EXPECT_NE(modes.c_iflag & IXON, 0u);
  EXPECT_NE(modes.c_cc[VQUIT], _POSIX_VDISABLE);
}

// The first question stands below an empty row at the top of the text window.
bool firstQuestionShown(const PtyHarness& harness) {
  return bannerShown(harness) && harness.row(8) == kDirectoryQuestion;
}

TEST(StartupTest, ShowsTheBannerAndAsksTheFirstQuestionInTheTextWindow) {
  PtyHarness harness;
  ASSERT_TRUE(harness.waitUntil([&] { return firstQuestionShown(harness); }))
      << harness.screen().screenText();
  harness.settle();
  for (int row = 1; row <= 5; ++row) EXPECT_EQ(harness.row(row), kBannerRows[row - 1]);
  EXPECT_EQ(harness.row(6), "");
  EXPECT_EQ(harness.row(7), "");
  EXPECT_EQ(harness.row(8), kDirectoryQuestion);
  for (int row = 9; row <= 25; ++row) EXPECT_EQ(harness.row(row), "") << "row " << row;
  EXPECT_EQ(harness.cursorRow(), 8);
  EXPECT_EQ(harness.cursorColumn(), 47) << "right after the prompt's trailing blank";

  const termios raw = harness.terminalModes();
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u) << "raw while running";
  EXPECT_EQ(harness.screen().upKeyBytes(), "\x1bOA") << "keypad mode while running";
  EXPECT_EQ(harness.output().find("\x1b[?1049h"), std::string::npos) << "no alternate screen";
}

TEST(StartupTest, EndsWithTheScreenStandingAndTheTerminalRestored) {
  PtyHarness harness;
  ASSERT_TRUE(harness.waitUntil([&] { return firstQuestionShown(harness); }));
  // No listing, then an empty file name: the text window is cleared and the program ends.
  harness.type("\r\r");
  const auto status = harness.waitForExit();
  ASSERT_TRUE(PtyHarness::exitedWith(status, 0)) << harness.screen().screenText();

  for (int row = 1; row <= 5; ++row) EXPECT_EQ(harness.row(row), kBannerRows[row - 1]);
  for (int row = 6; row <= 25; ++row) EXPECT_EQ(harness.row(row), "") << "row " << row;
  EXPECT_EQ(harness.cursorRow(), 7) << "the prompt follows where the model's cursor is";
  EXPECT_EQ(harness.cursorColumn(), 1);
  expectCookedModes(harness.terminalModes());
  EXPECT_EQ(harness.screen().upKeyBytes(), "\x1b[A") << "keypad mode off";
  EXPECT_TRUE(harness.screen().cursorVisible());

  // The whole screen scrolls again, as the shell expects.
  harness.screen().feed("\x1b[25;1H\n");
  EXPECT_EQ(harness.row(1), kBannerRows[1]);
}

// The printing libraries are mapped the first time a printer is looked for, never before.
TEST(StartupTest, ASessionThatHasNotPrintedHasNoPrintingLibraryMapped) {
  PtyHarness harness;
  ASSERT_TRUE(harness.waitUntil([&] { return firstQuestionShown(harness); }));
  std::ifstream maps("/proc/" + std::to_string(harness.pid()) + "/maps");
  const std::string mapped((std::istreambuf_iterator<char>(maps)), {});
  ASSERT_NE(mapped.find("leafturn"), std::string::npos) << "the program's own map was read";
  for (const char* library :
       {"libcups", "libcairo", "libpango", "leafturn-cups", "leafturn-pages"}) {
    EXPECT_EQ(mapped.find(library), std::string::npos) << library;
  }
}

TEST(StartupTest, ALargerTerminalShowsTheScreenAtItsTopLeft) {
  PtyHarness harness({.rows = 40, .columns = 132});
  ASSERT_TRUE(harness.waitUntil([&] { return firstQuestionShown(harness); }))
      << harness.screen().screenText();
  harness.settle();
  for (int row = 9; row <= 40; ++row) EXPECT_EQ(harness.row(row), "") << "row " << row;
  EXPECT_EQ(harness.cursorRow(), 8);
  EXPECT_EQ(harness.cursorColumn(), 47);
}

TEST(StartupTest, ANonUtf8LocaleDrawsTheBoxWithTheTerminalsLineDrawingSet) {
  PtyHarness harness({.environment = {"LC_ALL=C"}});
  ASSERT_TRUE(harness.waitForRow(5, repeated("─", 79))) << harness.screen().screenText();
  EXPECT_EQ(harness.row(1), kBlanks21 + "┌" + repeated("─", 40) + "┐");
  EXPECT_EQ(harness.row(2), kBlanks21 + "│  LEAFTURN                              │");
}

// dumb has no line-drawing set (and no cursor addressing: the banner comes as a transcript).
TEST(StartupTest, WithoutLineDrawingTheBoxIsAscii) {
  PtyHarness harness({.environment = {"LC_ALL=C", "TERM=dumb"}});
  ASSERT_TRUE(harness.waitForRow(5, std::string(79, '-'))) << harness.screen().screenText();
  EXPECT_EQ(harness.row(1), kBlanks21 + "+" + std::string(40, '=') + "+");
  EXPECT_EQ(harness.row(3), kBlanks21 + "| CONTINUOUS TEXT TO PRINTER   VER. 2.5  |");
}

struct TranscriptCase {
  const char* name;
  std::string input;
  std::string ending;
};

void PrintTo(const TranscriptCase& c, std::ostream* out) {
  *out << c.name;
}

class RedirectedOutput : public ::testing::TestWithParam<TranscriptCase> {};

// Standard output into a pipe: the lines as plain UTF-8, not one escape sequence, the row the
// program ends on included. With empty input the first question runs out; the fault handler's
// "? " follows the prompt on its row, and its own wait runs out too. With "ab" and Ctrl-C the
// program ends on the row of "*Break*", without the key wait, since nobody is at a console.
TEST_P(RedirectedOutput, RedirectedOutputIsATranscript) {
  const TranscriptCase& c = GetParam();
  int output[2];
  int input[2];
  ASSERT_EQ(pipe(output), 0);
  ASSERT_EQ(pipe(input), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(input[0], STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    close(input[1]);
    close(output[0]);
    execl(LEAFTURN_BINARY, LEAFTURN_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(input[0]);
  close(output[1]);
  ASSERT_EQ(write(input[1], c.input.data(), c.input.size()), static_cast<ssize_t>(c.input.size()));
  close(input[1]);
  std::string transcript;
  char buffer[4096];
  for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;) {
    transcript.append(buffer, static_cast<std::size_t>(got));
  }
  close(output[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(PtyHarness::exitedWith(status, 0));

  std::string expected;
  for (const std::string& row : kBannerRows) expected += row + "\n";
  expected += "\n" + c.ending;
  EXPECT_EQ(transcript, expected);
  EXPECT_EQ(transcript.find('\x1b'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RedirectedOutput,
    ::testing::Values(
        TranscriptCase{.name = "empty input",
                       .input = "",
                       .ending = kDirectoryQuestion + " ?\nInput past end of file in readText\n"},
        TranscriptCase{
            .name = "a break", .input = "ab\x03\n", .ending = kDirectoryQuestion + " ab*Break*\n"}),
    CaseNamed());

}  // namespace
}  // namespace leafturn::testing
