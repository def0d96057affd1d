/*
 * Turns a fault code into messages, a wait for typed input and a resume point. What is typed is
 * not used; the wait only holds the dialogue until the user answers.
 */
#include "dialogue/FaultHandler.h"

#include "dialogue/PagePrinter.h"
#include "dialogue/ScreenTexts.h"

namespace leafturn {

ResumePoint FaultHandler::handle(FaultCode code) {
  // Returns before the file is closed, so the reader keeps its file open while the printer is seen
  // to.
  if (code == FaultCode::DeviceFault) return awaitPrinter();
  if (code == FaultCode::FileNotFound) showMissingFile();
  return awaitAndStartOver();
}

ResumePoint FaultHandler::awaitPrinter() {
  console_.printItem("", ItemSeparator::LineEnd);
  keyboard_.readText(texts::kPrinterNotOnLine, InputForm{});
  return ResumePoint::Ready;
}

void FaultHandler::showMissingFile() {
  console_.printItem("", ItemSeparator::LineEnd);
  console_.printItem(texts::kMissingFileIndent, ItemSeparator::Adjacent);
  // Read through the reference, so this is the name held when the fault is handled.
  console_.printItem(settings_.fileName, ItemSeparator::Adjacent);
  console_.printItem(texts::kDoesNotExist, ItemSeparator::Adjacent);
}

ResumePoint FaultHandler::awaitAndStartOver() {
  keyboard_.readText("", InputForm{.questionMark = true, .stayOnLine = false});
  // The next document opens file number 1 afresh.
  files_.close(PagePrinter::kFileNumber);
  return ResumePoint::Top;
}

}  // namespace leafturn
