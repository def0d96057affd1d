/*
 * Plays fixed scripts of questions and answers against the program and turns chosen moments into
 * SVG files. Each walk starts its own run through options(), moves along with answer() and
 * expectRow(), and ends with finish(). The steps depend on their order, because each names the
 * screen row where the next text must appear. A mismatch throws out of the walk and leaves the
 * pictures already written in place. The walks share the sample tree and the output folder, but no
 * running program.
 */
#include "ScreenTour.h"

#include <fstream>
#include <iostream>
#include <stdexcept>

#include "ScreenSvg.h"

namespace leafturn::tools {
namespace {

// Leading blanks count in the row comparison. The trailing blank matters once an answer is
// appended: it separates ".:" from the "y" in the echoed row.
const std::string kDirectoryQuestion = "     Do you want a directory listing (Y/n)?.: ";
const std::string kFilePrompt = "     Drive:\\Path\\Filename.ext. <ENTER> exits: ";
const std::string kLinesPrompt = "     printed page. Default is 60............: ";
const std::string kNumbersPrompt = "     Do you want page numbers (Y/n).........: ";
const std::string kConfirmPrompt = "     IS EVERYTHING OKAY (Y/n)...............: ";
const std::string kReadyPrompt = "                             Press RETURN to Continue";
const std::string kTurnPrompt = "                           Press any <key> to continue";
const std::string kAnotherPrompt =
    "                  Do you want to process another document(Y/n)? ";

// For text that is empty or all blanks, find_last_not_of gives npos; npos + 1 wraps to 0, so the
// whole string is erased.
std::string withoutTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

ScreenTour::ScreenTour(std::filesystem::path outputFolder, std::vector<std::string> environment)
    : outputFolder_(std::move(outputFolder)), environment_(std::move(environment)) {}

// The environment is a parameter because noPrinter() brings its own instead of environment_.
testing::PtyOptions ScreenTour::options(std::vector<std::string> environment) const {
  testing::PtyOptions o;
  o.workingDirectory = tree_.path().string();
  o.environment = std::move(environment);
  return o;
}

void ScreenTour::expectRow(testing::PtyHarness& harness, int row, const std::string& text) const {
  if (harness.waitForRow(row, withoutTrailingBlanks(text))) return;
  throw std::runtime_error("row " + std::to_string(row) + " never showed \"" + text + "\":\n" +
                           harness.screen().screenText());
}

void ScreenTour::save(testing::PtyHarness& harness, const std::string& name,
                      const std::string& title) {
  harness.settle();
  const std::filesystem::path file = outputFolder_ / (name + ".svg");
  // The temporary stream is closed at the end of this statement, so the file is written before its
  // path is printed.
  std::ofstream(file, std::ios::binary) << renderScreenSvg(harness.screen(), title);
  std::cout << file.string() << '\n';
}

void ScreenTour::answer(testing::PtyHarness& harness, int row, const std::string& prompt,
                        const std::string& typed, const std::string& name,
                        const std::string& title) {
  expectRow(harness, row, prompt);
  harness.type(typed);
  // Waiting for the echo puts the answer into the picture and holds Enter back until the program
  // has shown it. With an empty answer this repeats the first check.
  expectRow(harness, row, prompt + typed);
  if (!name.empty()) save(harness, name, title);
  harness.type("\r");
}

void ScreenTour::finish(testing::PtyHarness& harness) const {
  if (!testing::PtyHarness::exitedWith(harness.waitForExit(), 0)) {
    throw std::runtime_error("the program did not end with status 0:\n" +
                             harness.screen().screenText());
  }
}

void ScreenTour::walkOneDocument() {
  testing::PtyHarness harness(options(environment_));
  answer(harness, 8, kDirectoryQuestion, "y", "screen-01-start", "The first question");
  expectRow(harness, 7, "Which drive or directory");
  answer(harness, 8, "A:\\path - E:\\path......? ", "C:", "screen-02-drive",
         "Which drive or directory to list");
  // With the listing taken, the prompts from here to the confirmation stand two rows lower than in
  // noPrinter(): 13, 16, 19, 21 against 11, 14, 17, 19.
  answer(harness, 13, kFilePrompt, SampleTree::kDocument, "screen-03-listing",
         "The listing and the file name");
  answer(harness, 16, kLinesPrompt, std::to_string(SampleTree::kLinesPerPage), "screen-04-lines",
         "Lines per page");
  // The 20 is written out here, so it must change together with SampleTree::kLinesPerPage, which
  // is typed above.
  expectRow(harness, 17, "            LINES/PAGE =     20");
  answer(harness, 19, kNumbersPrompt, "y", "screen-05-numbers", "Page numbers");
  answer(harness, 21, kConfirmPrompt, "", "screen-06-confirm", "The confirmation");
  answer(harness, 9, kReadyPrompt, "", "screen-07-ready", "The printer-ready wait");
  answer(harness, 11, kTurnPrompt, "", "screen-08-turn", "The turn-over wait");
  answer(harness, 8, kAnotherPrompt, "n", "screen-09-another", "Another document?");
  finish(harness);
  save(harness, "screen-10-end", "The screen the program leaves");
}

void ScreenTour::missingFile() {
  testing::PtyHarness harness(options(environment_));
  answer(harness, 8, kDirectoryQuestion, "n", "", "");
  expectRow(harness, 11, kFilePrompt);
  harness.type("letter.doc\r");
  expectRow(harness, 13, "      letter.doc ....does NOT exist....try again. ?");
  save(harness, "screen-missing-file", "A file that does not exist");
  // Enter leads back to the first question, so the dialogue starts over.
  harness.type("\r");
  answer(harness, 8, kDirectoryQuestion, "n", "", "");
  // An empty file name is the way out of the program, which finish() then expects to end with
  // status 0.
  answer(harness, 11, kFilePrompt, "", "", "");
  finish(harness);
}

void ScreenTour::noPrinter(std::vector<std::string> environment) {
  testing::PtyHarness harness(options(std::move(environment)));
  answer(harness, 8, kDirectoryQuestion, "n", "", "");
  answer(harness, 11, kFilePrompt, SampleTree::kDocument, "", "");
  // Empty answers from here on accept what the prompts offer by default, such as 60 lines.
  answer(harness, 14, kLinesPrompt, "", "", "");
  answer(harness, 17, kNumbersPrompt, "", "", "");
  answer(harness, 19, kConfirmPrompt, "", "", "");
  answer(harness, 9, kReadyPrompt, "", "", "");
  expectRow(harness, 12, "?");
  save(harness, "screen-no-printer", "No printer: a plain question mark");
  harness.type("\r");
  answer(harness, 8, kDirectoryQuestion, "n", "", "");
  answer(harness, 11, kFilePrompt, "", "", "");
  finish(harness);
}

}  // namespace leafturn::tools
