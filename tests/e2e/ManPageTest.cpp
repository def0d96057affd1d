/*
 * Checks that the piped example in the man page matches the one in the README and really prints a
 * file. Both tests pick the first line holding "printf" from their text, the man page's being
 * rendered by groff. The second test then runs that line through a shell on a pseudo-terminal and
 * compares the bytes captured by a private print scheduler.
 */
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "support/CupsSandbox.h"
#include "support/PtyHarness.h"
#include "support/TempFolder.h"

namespace leafturn::testing {
namespace {

const std::string kSource = LEAFTURN_SOURCE_DIR;

// The standard output of a shell command.
std::string outputOf(const std::string& command) {
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    text.append(buffer, got);
  }
  ::pclose(pipe);
  return text;
}

// The first line of `text` that holds `word`, without its leading blanks.
std::string lineWith(const std::string& text, const std::string& word) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(word) == std::string::npos) continue;
    // The line holds the word, so a non-blank is found as long as the word has one.
    return line.substr(line.find_first_not_of(' '));
  }
  return {};
}

// The piped example as the reader of the rendered man page sees it.
std::string renderedExample() {
  // The -P options make groff's terminal driver emit plain text without escapes or overstriking,
  // which would break the comparison.
  return lineWith(outputOf("groff -man -Tascii -P-cbou '" + kSource + "/docs/leafturn.1' 2>&1"),
                  "printf");
}

class ManPageExample : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/bin/groff", X_OK) != 0) GTEST_SKIP() << "groff is not installed";
  }
};

TEST_F(ManPageExample, ReadsAsTheReadmesExample) {
  std::ifstream readme(kSource + "/README.md");
  const std::string text((std::istreambuf_iterator<char>(readme)), {});
  std::string expected = lineWith(text, "printf");
  ASSERT_NE(expected, "");
  // 14 is the length of "build/leafturn"; without that path in the line, replace throws.
  expected.replace(expected.find("build/leafturn"), 14, "leafturn");
  EXPECT_EQ(renderedExample(), expected);
}

// Followed as shown, the example prints notes.txt, and every answer meets its question.
TEST_F(ManPageExample, FollowedAsShownPrintsTheFile) {
  if (auto why = CupsSandbox::whyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  CupsSandbox cups;
  TempFolder folder;
  folder.write("notes.txt", "N1\r\nN2\r\nN3\r\n");
  std::string command = renderedExample();
  ASSERT_NE(command.rfind("| leafturn"), std::string::npos) << command;
  // The last occurrence is the command after the pipe, so an earlier mention stays; the quotes
  // keep a path with blanks one word.
  command.replace(command.rfind("leafturn"), 8, "'" LEAFTURN_BINARY "'");

  PtyHarness harness({.workingDirectory = folder.root().string(),
                      .environment = cups.environment(),
                      .arguments = {"-c", command},
                      .binary = "/bin/sh"});
  ASSERT_TRUE(PtyHarness::exitedWith(harness.waitForExit(), 0)) << harness.screen().screenText();
  EXPECT_EQ(harness.screen().screenText().find("does NOT exist"), std::string::npos)
      << harness.screen().screenText();
  ASSERT_TRUE(cups.waitUntilIdle());
  const std::string numberLine = std::string(43, ' ') + "1 \r\n";
  // The odd pass gives the text, a blank line, the page number and a form feed; the even pass only
  // a form-feed line.
  EXPECT_EQ(cups.capturedBytes(), "N1\r\nN2\r\nN3\r\n\r\n" + numberLine + "\f\r\n\f\r\n");
}

}  // namespace
}  // namespace leafturn::testing
