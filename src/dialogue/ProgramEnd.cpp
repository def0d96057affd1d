#include "dialogue/ProgramEnd.h"

#include "dialogue/ProgramFinished.h"
#include "dialogue/ScreenTexts.h"

namespace leafturn {

void ProgramEnd::endProgram() {
  closeEverything();
  finish();
}

void ProgramEnd::stop() {
  closeEverything();
  // A redirected input or output has nobody at the console to read the text or press the key.
  if (keyboard_.isConsole() && console_.isConsole()) awaitKey();
  finish();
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

void ProgramEnd::finish() {
  console_.refresh();
  throw ProgramFinished{0};
}

}  // namespace leafturn
