#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "support/CupsSandbox.h"
#include "support/PtyHarness.h"
#include "support/TempFolder.h"

namespace leafturn::testing {
namespace {

const std::string kDirectoryQuestion = "     Do you want a directory listing (Y/n)?.:";
const std::string kPathPrompt = "A:\\path - E:\\path......?";
const std::string kFileNamePrompt = "     Drive:\\Path\\Filename.ext. <ENTER> exits:";

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The screen as read back, with the cursor; the free bytes of the listing change from run to run.
std::string snapshot(PtyHarness& harness) {
  std::string screen = harness.screen().screenText();
  static const std::regex kFreeBytes("[0-9]+ Bytes free");
  screen = std::regex_replace(screen, kFreeBytes, "# Bytes free");
  return screen + "cursor " + std::to_string(harness.cursorRow()) + "," +
         std::to_string(harness.cursorColumn()) + "\n";
}

// Every screen of one whole run under TERM=`term`, taken at each question: a listing, a missing
// file, then a document printed in two passes.
class WholeDialogue {
 public:
  WholeDialogue(const std::string& term, const std::string& locale, const TempFolder& folder,
                const CupsSandbox& cups) {
    PtyOptions options{.workingDirectory = folder.root().string(),
                       .environment = cups.environment()};
    options.environment.push_back("TERM=" + term);
    options.environment.push_back("LC_ALL=" + locale);
    PtyHarness harness(options);
    complete = run(harness, folder);
    output = harness.output();
  }

  std::vector<std::string> screens;
  std::string output;
  bool complete = false;

 private:
  bool answer(PtyHarness& harness, int row, const std::string& text, const std::string& typed) {
    if (!harness.waitForRow(row, text)) return fail(harness);
    take(harness);
    harness.type(typed + "\r");
    return true;
  }
  bool answerAfter(PtyHarness& harness, const std::string& text, const std::string& typed) {
    if (!harness.waitForText(text)) return fail(harness);
    take(harness);
    harness.type(typed + "\r");
    return true;
  }
  void take(PtyHarness& harness) {
    harness.settle();
    screens.push_back(snapshot(harness));
  }
  bool fail(PtyHarness& harness) {
    screens.push_back("stuck at:\n" + snapshot(harness));
    return false;
  }

  bool run(PtyHarness& harness, const TempFolder& folder) {
    const bool asked =
        answer(harness, 8, kDirectoryQuestion, "y") &&
        answer(harness, 8, kPathPrompt, folder.shownName() + "\\") &&
        answerAfter(harness, kFileNamePrompt, "NOFILE.TXT") &&
        answerAfter(harness, "....does NOT exist....try again. ?", "") &&
        answer(harness, 8, kDirectoryQuestion, "n") &&
        answer(harness, 11, kFileNamePrompt, "DOC.TXT") &&
        answer(harness, 14, "     printed page. Default is 60............:", "3") &&
        answer(harness, 17, "     Do you want page numbers (Y/n).........:", "y") &&
        answer(harness, 19, "     IS EVERYTHING OKAY (Y/n)...............:", "") &&
        answer(harness, 9, "                             Press RETURN to Continue", "") &&
        answer(harness, 11, "                           Press any <key> to continue", "") &&
        answer(harness, 8, "                  Do you want to process another document(Y/n)?", "n");
    if (!asked || !PtyHarness::exitedWith(harness.waitForExit(), 0)) return false;
    take(harness);
    return true;
  }
};

struct TerminalType {
  const char* term;
  const char* locale;  // C: the boxes in the terminal's line-drawing set
};

void PrintTo(const TerminalType& c, std::ostream* out) {
  *out << c.term << " in " << c.locale;
}

// The delay marks of the older terminals' descriptions ("$<50>" after vt100's clear, "$<5>"
// after its cursor address, "$<2>" after vt220's smacs) are padding, never text: every screen is
// the xterm one.
class OlderTerminals : public ::testing::TestWithParam<TerminalType> {
 protected:
  void SetUp() override {
    if (auto why = CupsSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    cups = std::make_unique<CupsSandbox>();
    folder.write("DOC.TXT", "L1\r\nL2\r\nL3\r\nL4\r\nL5\r\n");
  }

  TempFolder folder;
  std::unique_ptr<CupsSandbox> cups;
};

TEST_P(OlderTerminals, ShowEveryScreenOfTheDialogueAsXtermDoes) {
  const WholeDialogue xterm("xterm-256color", GetParam().locale, folder, *cups);
  ASSERT_TRUE(xterm.complete) << xterm.screens.back();
  const WholeDialogue older(GetParam().term, GetParam().locale, folder, *cups);
  ASSERT_TRUE(older.complete) << older.screens.back();
  ASSERT_EQ(older.screens.size(), xterm.screens.size());
  for (std::size_t i = 0; i < xterm.screens.size(); ++i) {
    EXPECT_EQ(older.screens[i], xterm.screens[i]) << "screen " << i;
  }
  EXPECT_EQ(older.output.find("$<"), std::string::npos) << "a delay mark written as text";
  // None of them has Ss: no cursor-shape sequence goes out, while xterm gets its own.
  static const std::regex kCursorShape("\x1b\\[[0-9]* q");
  EXPECT_FALSE(std::regex_search(older.output, kCursorShape));
  EXPECT_TRUE(std::regex_search(xterm.output, kCursorShape));
}

INSTANTIATE_TEST_SUITE_P(Terminals, OlderTerminals,
                         ::testing::Values(TerminalType{.term = "vt100", .locale = "C.UTF-8"},
                                           TerminalType{.term = "vt220", .locale = "C.UTF-8"},
                                           TerminalType{.term = "linux", .locale = "C.UTF-8"},
                                           TerminalType{.term = "vt100", .locale = "C"},
                                           TerminalType{.term = "vt220", .locale = "C"},
                                           TerminalType{.term = "linux", .locale = "C"}),
                         [](const auto& param) {
                           return std::string(param.param.term) +
                                  (std::string(param.param.locale) == "C" ? "_C" : "");
                         });

// Outside a UTF-8 locale the boxes are drawn with the terminal's line-drawing set, which screen
// and tmux designate only when told to by enacs; it is sent once, at the start.
class LineDrawingTerminals : public ::testing::TestWithParam<const char*> {};

TEST_P(LineDrawingTerminals, DrawTheBannerBoxesWhenTheSetIsDesignatedFirst) {
  PtyHarness harness({.environment = {std::string("TERM=") + GetParam(), "LC_ALL=C"}});
  ASSERT_TRUE(harness.waitForRow(8, kDirectoryQuestion)) << harness.screen().screenText();
  harness.settle();
  const std::string blanks(21, ' ');
  EXPECT_EQ(harness.row(1), blanks + "┌" + repeated("─", 40) + "┐");
  EXPECT_EQ(harness.row(2), blanks + "│  LEAFTURN                              │");
  EXPECT_EQ(harness.row(4), blanks + "└" + repeated("─", 40) + "┘");
  EXPECT_EQ(harness.row(5), repeated("─", 79));
  const std::string enacs = "\x1b(B\x1b)0";
  const std::string& output = harness.output();
  EXPECT_EQ(output.find(enacs), 0u) << "before anything else";
  EXPECT_EQ(output.find(enacs, 1), std::string::npos) << "once";
  // Typing goes on after the prompt as usual.
  harness.type("n");
  EXPECT_TRUE(harness.waitForRow(8, kDirectoryQuestion + " n")) << harness.screen().screenText();
}

INSTANTIATE_TEST_SUITE_P(Terminals, LineDrawingTerminals,
                         ::testing::Values("screen", "tmux-256color"),
                         [](const auto& param) { return caseName(param.param); });

// Terminals that cannot place the cursor get the transcript, not one escape sequence, and the
// dialogue still runs on their keyboard: the line being typed shows as it grows, an edit shows
// by the line written again after a carriage return.
struct PlainTerminal {
  const char* name;
  const char* term;  // "TERM" alone: the variable unset (glibc's putenv removes it)
};

void PrintTo(const PlainTerminal& c, std::ostream* out) {
  *out << c.name;
}

class PlainTerminals : public ::testing::TestWithParam<PlainTerminal> {};

TEST_P(PlainTerminals, GetATranscriptAndTheDialogueStillWorks) {
  if (auto why = CupsSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  CupsSandbox cups;
  TempFolder folder;
  folder.write("DOC.TXT", "L1\r\nL2\r\n");
  PtyOptions options{.workingDirectory = folder.root().string(), .environment = cups.environment()};
  options.environment.push_back(GetParam().term);
  PtyHarness harness(options);
  const auto answer = [&harness](const std::string& question, const std::string& typed) {
    if (!harness.waitUntil([&] { return harness.output().find(question) != std::string::npos; })) {
      return ::testing::AssertionFailure() << "no \"" << question << "\" in:\n" << harness.output();
    }
    harness.settle();
    harness.type(typed);
    return ::testing::AssertionSuccess();
  };
  // One key at a time, each shown before the next: keys typed ahead are edited before a refresh.
  ASSERT_TRUE(answer(kDirectoryQuestion, "y"));
  ASSERT_TRUE(answer(kDirectoryQuestion + " y", "\x7f"));
  ASSERT_TRUE(answer(kDirectoryQuestion + "  \r", "n\r"));
  ASSERT_TRUE(answer(kFileNamePrompt, "DOC.TXT\r"));
  ASSERT_TRUE(answer("Default is 60", "\r"));
  ASSERT_TRUE(answer("page numbers", "\r"));
  ASSERT_TRUE(answer("IS EVERYTHING OKAY", "\r"));
  ASSERT_TRUE(answer("Press RETURN to Continue", "\r"));
  ASSERT_TRUE(answer("Press any <key> to continue", "\r"));
  ASSERT_TRUE(answer("another document", "n\r"));
  ASSERT_TRUE(PtyHarness::exitedWith(harness.waitForExit(), 0)) << harness.output();
  const std::string& output = harness.output();
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
  EXPECT_NE(output.find(kDirectoryQuestion + " y\r" + kDirectoryQuestion + "  \r" +
                        kDirectoryQuestion + " n\r\n"),
            std::string::npos)
      << "typed, removed and typed again:\n"
      << output;
  EXPECT_NE(output.find(kFileNamePrompt + " DOC.TXT\r\n"), std::string::npos) << output;
  EXPECT_EQ(harness.unrestored(), "");
  ASSERT_TRUE(cups.waitUntilIdle());
  EXPECT_EQ(cups.capturedBytes(), "L1\r\nL2\r\n\f\r\n\f\r\n");
}

INSTANTIATE_TEST_SUITE_P(Terminals, PlainTerminals,
                         ::testing::Values(PlainTerminal{.name = "Dumb", .term = "TERM=dumb"},
                                           PlainTerminal{.name = "Unset", .term = "TERM"},
                                           PlainTerminal{.name = "Unknown",
                                                         .term = "TERM=no-such-terminal-anywhere"}),
                         CaseNamed());

}  // namespace
}  // namespace leafturn::testing
