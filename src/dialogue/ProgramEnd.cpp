#include "dialogue/ProgramEnd.h"

#include <cstdlib>

#include "dialogue/ScreenTexts.h"

namespace leafturn {

void ProgramEnd::endProgram() {
  closeEverything();
  exit();
}

void ProgramEnd::stop() {
  closeEverything();
  // A redirected input or output has nobody at the console to read the text or press the key.
  if (keyboard_.isConsole() && console_.isConsole()) awaitKey();
  exit();
}

void ProgramEnd::closeEverything() {
  files_.closeAll();
  printer_.close();
}

void ProgramEnd::awaitKey() {
  console_.endLine();
  console_.writeText(texts::kHitAnyKey);
  console_.refresh();
  process_.pauseBriefly();
  keyboard_.discardTypeAhead();
  keyboard_.readKey();
  console_.endLine();
}

void ProgramEnd::exit() {
  console_.refresh();
  process_.exitProcess(0);
  // The call is virtual, so the compiler cannot see that it never returns.
  std::abort();
}

}  // namespace leafturn
