#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "textio/Console.h"
#include "textio/InputForm.h"
#include "textio/KeyboardDevice.h"

namespace leafturn {

// Asks one question on the console and returns exactly one item, refusing a line that does not
// parse with "Redo from start". Throws Fault 62 at the end of a redirected input and
// BreakRequested (after writing "*Break*") on the break key.
class KeyboardInput {
 public:
  // `beforeKeyWait` runs each time line input is about to block for a key (the printer uses it
  // to hand over a finished job); `atQuestion` at the start of every question, also one whose
  // answer is already typed ahead or piped in.
  KeyboardInput(Console& console, KeyboardDevice& keyboard,
                std::function<void()> beforeKeyWait = {}, std::function<void()> atQuestion = {});

  std::string readText(std::string_view prompt, InputForm form);
  double readNumber(std::string_view prompt, InputForm form);

 private:
  std::string askLine(std::string_view prompt, InputForm form, const char* operation);
  void refuse(std::string_view faultMessage);

  Console& console_;
  KeyboardDevice& keyboard_;
  std::function<void()> beforeKeyWait_;
  std::function<void()> atQuestion_;
};

}  // namespace leafturn
