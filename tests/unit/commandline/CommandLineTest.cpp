#include "commandline/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace leafturn {
namespace {

struct Outcome {
  std::optional<int> status;
  std::string out;
  std::string err;
};

Outcome run(std::vector<const char*> arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const std::optional<int> status = handleCommandLine(arguments, out, err);
  return {status, out.str(), err.str()};
}

TEST(CommandLineTest, WithoutArgumentsTheDialogueRunsAndNothingIsWritten) {
  const Outcome outcome = run({});
  EXPECT_EQ(outcome.status, std::nullopt);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
}

TEST(CommandLineTest, HelpAndVersionGoToStandardOutputWithStatusZero) {
  const struct {
    std::vector<const char*> arguments;
    std::string_view text;
  } cases[] = {
      {.arguments = {"--help"}, .text = kHelpText},
      {.arguments = {"--version"}, .text = kVersionText},
      {.arguments = {"--help", "--version"}, .text = kHelpText},  // the first one given is answered
      {.arguments = {"--version", "--help"}, .text = kVersionText},
      {.arguments = {"--version", "--version"}, .text = kVersionText},
  };
  for (const auto& c : cases) {
    const Outcome outcome = run(c.arguments);
    EXPECT_EQ(outcome.status, 0) << c.arguments.front();
    EXPECT_EQ(outcome.out, c.text) << c.arguments.front();
    EXPECT_EQ(outcome.err, "") << c.arguments.front();
  }
}

TEST(CommandLineTest, TheVersionIsTheProgramsNumberAndALicenceLine) {
  EXPECT_EQ(kVersionText,
            "leafturn 2.5\n"
            "MIT License, Copyright (c) The LEAFTURN developers; free software, no warranty.\n");
}

TEST(CommandLineTest, TheHelpSaysWhatTheProgramIsAndWhereTheManualIs) {
  const std::string help(kHelpText);
  EXPECT_EQ(help.rfind("Usage: leafturn\n", 0), 0u);
  for (const char* part : {"odd page", "even page", "interactive", "no other options", "piped",
                           "--help", "--version", "man leafturn"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// Every argument that is not one of the two options is refused, the first such one named, even
// beside a known option; operands, abbreviations, short forms and "--" included. What begins with
// '-' is an unrecognized option, anything else an unexpected argument.
TEST(CommandLineTest, AnyOtherArgumentIsRefusedOnStandardErrorWithStatusTwo) {
  const struct {
    std::vector<const char*> arguments;
    std::string named;
    std::string refusal = "unrecognized option";
  } cases[] = {
      {.arguments = {"notes.txt"}, .named = "notes.txt", .refusal = "unexpected argument"},
      {.arguments = {"-"}, .named = "-"},
      {.arguments = {"-h"}, .named = "-h"},
      {.arguments = {"-V"}, .named = "-V"},
      {.arguments = {"--hel"}, .named = "--hel"},
      {.arguments = {"--HELP"}, .named = "--HELP"},
      {.arguments = {"--help=x"}, .named = "--help=x"},
      {.arguments = {"--"}, .named = "--"},
      {.arguments = {""}, .named = "", .refusal = "unexpected argument"},
      {.arguments = {"--help", "notes.txt", "-x"},
       .named = "notes.txt",
       .refusal = "unexpected argument"},
      {.arguments = {"--help", "--bogus"}, .named = "--bogus"},
      {.arguments = {"-x", "--version", "-y"}, .named = "-x"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = run(c.arguments);
    EXPECT_EQ(outcome.status, 2) << c.named;
    EXPECT_EQ(outcome.out, "") << c.named;
    EXPECT_EQ(outcome.err, "leafturn: " + c.refusal + " '" + c.named +
                               "'\n"
                               "Try 'leafturn --help' for more information.\n");
  }
}

// A stream buffer that takes nothing, as standard output on a full disk.
class RefusingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(CommandLineTest, AHelpThatCannotBeWrittenIsAFailure) {
  RefusingBuffer refusing;
  std::ostream out(&refusing);
  std::ostringstream err;
  const char* arguments[] = {"--help"};
  EXPECT_EQ(handleCommandLine(arguments, out, err), 1);
  EXPECT_EQ(err.str(), "leafturn: write error\n");
}

TEST(CommandLineTest, TheArgumentsAreThoseAfterTheProgramsName) {
  const char* argv[] = {"leafturn", "--help", nullptr};
  const auto arguments = argumentsAfterName(2, argv);
  ASSERT_EQ(arguments.size(), 1u);
  EXPECT_STREQ(arguments[0], "--help");
  EXPECT_TRUE(argumentsAfterName(1, argv).empty());
  EXPECT_TRUE(argumentsAfterName(0, argv).empty()) << "started without even a name";
}

}  // namespace
}  // namespace leafturn
