/*
 * Checks the command-line front end by what it returns and writes: no status when the dialogue is
 * to run, 0 for an answered option, 1 for a failed write and 2 for a refusal. run() gives
 * handleCommandLine a string stream for each of its two outputs and hands back the status with
 * both texts, so a test can also see that the other stream stayed empty. The option and refusal
 * tests are table driven, one row a case. The last two tests call the functions directly, one with
 * an output that takes nothing, one with a hand-made argv.
 */
#include "commandline/CommandLine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "support/CaseName.h"

namespace leafturn {
namespace {

struct Outcome {
  // Empty when the command line settles nothing and the dialogue is to run; otherwise the exit
  // status.
  std::optional<int> status;
  std::string out;
  std::string err;
};

// The arguments are those after the program's name, in the form argumentsAfterName gives them.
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

struct AnswerCase {
  const char* name;
  std::vector<const char*> arguments;
  std::string_view text;
};

// GoogleTest finds this overload through the type's namespace and shows the case's name in a
// failure, where it would otherwise dump the bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* out) {
  *out << c.name;
}

class AnsweredOption : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnsweredOption, HelpAndVersionGoToStandardOutputWithStatusZero) {
  const Outcome outcome = run(GetParam().arguments);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, GetParam().text);
  EXPECT_EQ(outcome.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Options, AnsweredOption,
    ::testing::Values(
        AnswerCase{.name = "help", .arguments = {"--help"}, .text = kHelpText},
        AnswerCase{.name = "version", .arguments = {"--version"}, .text = kVersionText},
        // The first one given is answered.
        AnswerCase{
            .name = "help then version", .arguments = {"--help", "--version"}, .text = kHelpText},
        AnswerCase{.name = "version then help",
                   .arguments = {"--version", "--help"},
                   .text = kVersionText},
        AnswerCase{.name = "version twice",
                   .arguments = {"--version", "--version"},
                   .text = kVersionText}),
    testing::CaseNamed());

// The wording is spelled out here because AnsweredOption compares the output with the same
// constant and would pass for any text.
TEST(CommandLineTest, TheVersionIsTheProgramsNumberAndALicenceLine) {
  EXPECT_EQ(kVersionText,
            "leafturn 2.5.1\n"
            "MIT License, Copyright (c) The LEAFTURN developers; free software, no warranty.\n");
}

TEST(CommandLineTest, TheHelpSaysWhatTheProgramIsAndWhereTheManualIs) {
  const std::string help(kHelpText);
  // With position 0, rfind can match only at the very start, so this is a prefix test.
  EXPECT_EQ(help.rfind("Usage: leafturn\n", 0), 0u);
  for (const char* part : {"odd page", "even page", "interactive", "no other options", "piped",
                           "--help", "--version", "man leafturn"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
  // getline drops the line break, so the limit of 80 counts the line's own characters alone.
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

struct RefusalCase {
  const char* name;
  std::vector<const char*> arguments;
  std::string named;
  // Comes last so that a row can leave it out: designated initializers must keep the order of the
  // fields.
  std::string refusal = "unrecognized option";
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class RefusedArgument : public ::testing::TestWithParam<RefusalCase> {};

// Every argument that is not one of the two options is refused, the first such one named, even
// beside a known option; operands, abbreviations, short forms and "--" included. What begins with
// '-' is an unrecognized option, anything else an unexpected argument.
TEST_P(RefusedArgument, AnyOtherArgumentIsRefusedOnStandardErrorWithStatusTwo) {
  const RefusalCase& c = GetParam();
  const Outcome outcome = run(c.arguments);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "leafturn: " + c.refusal + " '" + c.named +
                             "'\n"
                             "Try 'leafturn --help' for more information.\n");
}

// In the rows that hold a known option beside a refused argument, standard output must still stay
// empty: the whole list is checked before an option is answered. With "--help", "notes.txt", "-x"
// the operand is named, since it comes before "-x".
INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusedArgument,
    ::testing::Values(
        RefusalCase{.name = "an operand",
                    .arguments = {"notes.txt"},
                    .named = "notes.txt",
                    .refusal = "unexpected argument"},
        RefusalCase{.name = "a lone dash", .arguments = {"-"}, .named = "-"},
        RefusalCase{.name = "short help", .arguments = {"-h"}, .named = "-h"},
        RefusalCase{.name = "short version", .arguments = {"-V"}, .named = "-V"},
        RefusalCase{.name = "an abbreviation", .arguments = {"--hel"}, .named = "--hel"},
        RefusalCase{.name = "help in capitals", .arguments = {"--HELP"}, .named = "--HELP"},
        RefusalCase{.name = "help with a value", .arguments = {"--help=x"}, .named = "--help=x"},
        RefusalCase{.name = "the end of options", .arguments = {"--"}, .named = "--"},
        RefusalCase{.name = "an empty argument",
                    .arguments = {""},
                    .named = "",
                    .refusal = "unexpected argument"},
        RefusalCase{.name = "an operand after help",
                    .arguments = {"--help", "notes.txt", "-x"},
                    .named = "notes.txt",
                    .refusal = "unexpected argument"},
        RefusalCase{.name = "an unknown option after help",
                    .arguments = {"--help", "--bogus"},
                    .named = "--bogus"},
        RefusalCase{.name = "unknown options around version",
                    .arguments = {"-x", "--version", "-y"},
                    .named = "-x"}),
    testing::CaseNamed());

// A stream buffer that takes nothing, as standard output on a full disk.
class RefusingBuffer : public std::streambuf {
 protected:
  // The base class sets up no put area, so each character written ends up here; eof makes the
  // ostream set its badbit, which is how the failure can be noticed.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(CommandLineTest, AHelpThatCannotBeWrittenIsAFailure) {
  RefusingBuffer refusing;
  std::ostream out(&refusing);
  std::ostringstream err;
  const char* arguments[] = {"--help"};
  // The status is 1, apart from the 2 of a refusal: the arguments were right, only the writing
  // failed.
  EXPECT_EQ(handleCommandLine(arguments, out, err), 1);
  EXPECT_EQ(err.str(), "leafturn: write error\n");
}

TEST(CommandLineTest, TheArgumentsAreThoseAfterTheProgramsName) {
  const char* argv[] = {"leafturn", "--help", nullptr};
  // The count of 2 includes the program's name, so one argument is left; the closing null pointer
  // is not part of the result.
  const auto arguments = argumentsAfterName(2, argv);
  ASSERT_EQ(arguments.size(), 1u);
  EXPECT_STREQ(arguments[0], "--help");
  EXPECT_TRUE(argumentsAfterName(1, argv).empty());
  EXPECT_TRUE(argumentsAfterName(0, argv).empty()) << "started without even a name";
}

}  // namespace
}  // namespace leafturn
