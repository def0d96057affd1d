/*
 * Polls for signals, then for the break key, whose press cancels the print job and throws.
 */
#include "dialogue/PassWatch.h"

#include "textio/BreakRequested.h"

namespace leafturn {

void PassWatch::actOnBreakAndSignals() {
  process_.actOnSignals();
  if (!keyboard_.breakTyped()) return;
  printer_.cancelJob();
  keyboard_.discardTypeAhead();
  console_.writeText(kBreakText);
  console_.refresh();
  throw BreakRequested{};
}

}  // namespace leafturn
