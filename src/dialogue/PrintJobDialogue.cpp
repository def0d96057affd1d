#include "dialogue/PrintJobDialogue.h"

#include <utility>

#include "dialogue/ProgramFinished.h"
#include "dialogue/ScreenTexts.h"
#include "dialogue/YesNo.h"
#include "textio/BreakRequested.h"
#include "textio/Fault.h"

namespace leafturn {

namespace {
constexpr double kDefaultLinesPerPage = 60;
constexpr int kTextWindowTop = 7;
constexpr int kTextWindowBottom = 25;
constexpr int kLastRow = 12;
// Each pass is one printer job, named so that a print queue tells the two apart.
constexpr std::string_view kJobTitle = "LEAFTURN ";
constexpr std::string_view kOddPagesJob = " odd pages";
constexpr std::string_view kEvenPagesJob = " even pages";
}  // namespace

PrintJobDialogue::PrintJobDialogue(TextIo io)
    : io_(io),
      watch_(io.console, io.keyboard, io.printer, io.process),
      pages_(io.files, io.printer, [this] { watch_.actOnBreakAndSignals(); }),
      end_(io.console, io.keyboard, io.files, io.printer, io.process),
      handler_(io.console, io.input, io.files, settings_),
      trap_(io.console, end_, handler_) {
  io.files.watchDeviceReads([this] { watch_.actOnBreakAndSignals(); });
  io.printer.watchDeviceWrites([this] { watch_.actOnBreakAndSignals(); });
  // A spooler that cancels the job of a pass it could not take prints none of it.
  io.printer.watchDroppedJobs([this] { lostPass_ = printing_; });
}

// The only place that catches faults: the stack of the failed step is left behind, the handler
// runs from here, and a fault inside the handler comes back here to stop the program. A fault
// while the program stops (a file that fails to close) comes back here too and goes to the fault
// stop, so that every way out still ends the program.
int PrintJobDialogue::run() {
  startUp();
  ResumePoint point = ResumePoint::Top;
  for (;;) {
    try {
      proceed(point);
    } catch (const Fault& fault) {
      pendingFault_ = fault;
    } catch (const BreakRequested&) {
      breakRequested_ = true;
    } catch (const ProgramFinished& finished) {
      return finished.status;
    }
  }
}

// Goes on from the last catch: takes the caught fault, stops after the break key, runs the
// handler when a fault is being handled, then the dialogue from the resume point.
void PrintJobDialogue::proceed(ResumePoint& point) {
  if (pendingFault_) {
    const Fault fault = *pendingFault_;
    pendingFault_.reset();
    if (breakRequested_) trap_.fatalStop(fault);
    trap_.record(fault);
  }
  if (breakRequested_) end_.stop();
  if (trap_.isHandling()) point = resumeAfterLoss(trap_.runHandler());
  runFrom(point);
}

void PrintJobDialogue::startUp() {
  io_.console.clear();
  for (std::string_view line : texts::kBanner) printLine(line);
  io_.console.setTextWindow(kTextWindowTop, kTextWindowBottom);
}

void PrintJobDialogue::runFrom(ResumePoint point) {
  for (;;) {
    switch (point) {
      case ResumePoint::Top:
        point = top();
        break;
      case ResumePoint::Ready:
        point = ready();
        break;
      case ResumePoint::TurnOver:
        point = turnOver();
        break;
    }
  }
}

ResumePoint PrintJobDialogue::top() {
  io_.console.clearTextWindow();
  printLine("");
  directoryAnswer_ = ask(texts::kDirectoryQuestion);
  if (isYes(directoryAnswer_)) askForListing();
  askForFile();
  askLinesPerPage();
  printLine("");
  settings_.pageNumberAnswer = ask(texts::kPageNumbersQuestion);
  if (settings_.pageNumberAnswer.empty()) settings_.pageNumberAnswer.assign(1, 'N');
  return confirm();
}

void PrintJobDialogue::askForListing() {
  io_.console.clear();
  printLine(texts::kWhichDrive);
  pathAnswer_ = ask(texts::kDrivePrompt);
  io_.console.clear();
  // Plain concatenation: "C:\DOCS\" lists DOCS, "C:\DOCS" the root's names beginning with DOCS.
  if (!pathAnswer_.empty()) io_.lister.listDirectory(pathAnswer_ + "*.*");
}

void PrintJobDialogue::askForFile() {
  printLine("");
  printLine(texts::kEnterTextFile);
  settings_.fileName = ask(texts::kFileNamePrompt);
  if (settings_.fileName.empty()) {
    io_.console.clearTextWindow();
    end_.endProgram();
  }
  // Opened at once, so that a missing file is reported before the other questions.
  io_.files.open(settings_.fileName, PagePrinter::kFileNumber);
}

void PrintJobDialogue::askLinesPerPage() {
  printLine("");
  printLine(texts::kEnterLinesPerPage);
  settings_.linesPerPage = io_.input.readNumber(texts::kLinesPerPagePrompt, InputForm{});
  if (settings_.linesPerPage <= 0) settings_.linesPerPage = kDefaultLinesPerPage;
  if (settings_.linesPerPage >= kDefaultLinesPerPage) {
    settings_.linesPerPage = kDefaultLinesPerPage;
  }
  io_.console.printItem(texts::kLinesPerPageEcho, ItemSeparator::NextZone);
  io_.console.printItem(settings_.linesPerPage, ItemSeparator::LineEnd);
}

ResumePoint PrintJobDialogue::confirm() {
  printLine("");
  confirmAnswer_ = ask(texts::kConfirmQuestion);
  if (!isNo(confirmAnswer_)) return ResumePoint::Ready;
  io_.console.clear();
  io_.files.close(PagePrinter::kFileNumber);
  return ResumePoint::Top;
}

ResumePoint PrintJobDialogue::ready() {
  io_.console.clearTextWindow();
  printLine("");
  printLine(texts::kPrinterOnLine);
  ask(texts::kPressReturn);
  printOddPages();
  return turnOver();
}

ResumePoint PrintJobDialogue::turnOver() {
  lostPass_ = Pass::None;
  printEvenPages();
  return askForAnother();
}

void PrintJobDialogue::printOddPages() {
  printLine("");
  printLine(texts::kPrintingOdd);
  // An odd pass lost whole is printed again from the start of the file, read afresh (the file
  // is still open where the printer dropped the pass's job while it printed).
  if (std::exchange(lostPass_, Pass::None) == Pass::Odd) {
    io_.files.close(PagePrinter::kFileNumber);
    io_.files.open(settings_.fileName, PagePrinter::kFileNumber);
  }
  printing_ = Pass::Odd;
  // The message stands on the screen while the printer works.
  io_.console.refresh();
  nameJobs(kOddPagesJob);
  // From where the file stands: its start, or where a printer fault left it.
  pages_.printOddPages(settings_);
  io_.files.close(PagePrinter::kFileNumber);
}

void PrintJobDialogue::printEvenPages() {
  io_.console.clearTextWindow();
  printLine("");
  printLine(texts::kTurnStack);
  printLine(texts::kIntoPrinter);
  printLine("");
  handOver(Pass::Odd);
  ask(texts::kPressAnyKey);
  // By now the printer has had the time the user took to turn the stack.
  watchPasses(1);
  printLine("");
  printLine(texts::kPrintingEven);
  // Read afresh by name: a file changed since the odd pages is printed as it now stands. It is
  // still open when the printer dropped the even pass's job while it printed.
  io_.files.close(PagePrinter::kFileNumber);
  io_.files.open(settings_.fileName, PagePrinter::kFileNumber);
  printing_ = Pass::Even;
  io_.console.refresh();
  nameJobs(kEvenPagesJob);
  pages_.printEvenPages(settings_);
  io_.files.close(PagePrinter::kFileNumber);
}

ResumePoint PrintJobDialogue::askForAnother() {
  io_.console.clearTextWindow();
  printLine("");
  handOver(Pass::Even);
  anotherAnswer_ = ask(texts::kAnotherDocument);
  // The last look at the document's jobs, before the next document or the end.
  watchPasses(2);
  if (isYes(anotherAnswer_)) return ResumePoint::Top;
  endAfterLastDocument();
}

void PrintJobDialogue::endAfterLastDocument() {
  io_.console.clearTextWindow();
  io_.console.locate(kLastRow, 1);
  printLine("");
  end_.endProgram();
}

void PrintJobDialogue::printLine(std::string_view text) {
  io_.console.printItem(text, ItemSeparator::LineEnd);
}

void PrintJobDialogue::nameJobs(std::string_view pass) {
  std::string title(kJobTitle);
  title += io_.files.qualifiedName(PagePrinter::kFileNumber);
  title += pass;
  io_.printer.nameJobs(title);
}

std::string PrintJobDialogue::ask(std::string_view prompt) {
  return io_.input.readText(prompt, InputForm{});
}

// The job boundary of the wait, made here so that a job the printer refuses at once is known to
// be the pass's.
void PrintJobDialogue::handOver(Pass pass) {
  lostPass_ = pass;
  io_.printer.endJob();
  lostPass_ = Pass::None;
}

// The even pass was handed over after the odd one: a lost odd job takes the even one with it.
void PrintJobDialogue::watchPasses(int passes) {
  io_.printer.watchJobs(passes, [this, passes](int handedOverAfter) {
    lostPass_ = handedOverAfter == 0 && passes == 2 ? Pass::Even : Pass::Odd;
  });
}

// A pass the printer lost whole is printed again from its first page: the odd pass from the
// printer-ready prompt, the even pass from the turn-over prompt (the stack turned back in).
// Any other fault forgets it.
ResumePoint PrintJobDialogue::resumeAfterLoss(ResumePoint point) {
  if (point != ResumePoint::Ready) lostPass_ = Pass::None;
  return point == ResumePoint::Ready && lostPass_ == Pass::Even ? ResumePoint::TurnOver : point;
}

}  // namespace leafturn
