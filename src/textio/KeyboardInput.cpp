/*
 * Asks questions on the console and repeats each until its entry can be parsed. Both read methods
 * loop over askLine, which writes the prompt and runs the line editor, and refuse, which announces
 * another try. The number of tries has no limit: a loop ends with an accepted entry or with an
 * exception from a call inside it.
 */
#include "textio/KeyboardInput.h"

#include <utility>

#include "textio/LineEditor.h"
#include "textio/NumberParser.h"
#include "textio/TextItemParser.h"

namespace leafturn {

KeyboardInput::KeyboardInput(Console& console, KeyboardDevice& keyboard,
                             std::function<void()> beforeKeyWait, std::function<void()> atQuestion)
    : console_(console),
      keyboard_(keyboard),
      beforeKeyWait_(std::move(beforeKeyWait)),
      atQuestion_(std::move(atQuestion)) {}

std::string KeyboardInput::readText(std::string_view prompt, InputForm form) {
  for (;;) {
    std::optional<std::string> item = parseTextItem(askLine(prompt, form, "readText"));
    if (item) return *item;
    // The text parser reports only that there is no item, so there is no message to show.
    refuse({});
  }
}

double KeyboardInput::readNumber(std::string_view prompt, InputForm form) {
  for (;;) {
    NumberParseResult number = parseNumber(askLine(prompt, form, "readNumber"));
    if (number.outcome == NumberParseResult::Outcome::Value) return number.value;
    refuse(number.faultMessage);
  }
}

std::string KeyboardInput::askLine(std::string_view prompt, InputForm form, const char* operation) {
  // Runs before every asking, repeats included; an empty function is allowed and skipped.
  if (atQuestion_) atQuestion_();
  console_.writeText(prompt);
  if (form.questionMark) console_.writeText("? ");
  std::string entry = LineEditor(console_, keyboard_, beforeKeyWait_, operation).edit();
  // With stayOnLine the row stays open, and after a refused entry the first line end in refuse
  // closes it instead of leaving an empty row.
  if (!form.stayOnLine) console_.endLine();
  return entry;
}

// The rows of a refused entry: an empty row, the fault's message if there is one, "Redo from
// start", and the prompt again on the row after.
void KeyboardInput::refuse(std::string_view faultMessage) {
  if (!faultMessage.empty()) {
    console_.endLine();
    console_.writeText(faultMessage);
  }
  console_.endLine();
  console_.writeText("Redo from start");
  console_.endLine();
}

}  // namespace leafturn
