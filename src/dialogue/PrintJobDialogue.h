#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dialogue/FaultHandler.h"
#include "dialogue/FaultTrap.h"
#include "dialogue/JobSettings.h"
#include "dialogue/PagePrinter.h"
#include "dialogue/PassWatch.h"
#include "dialogue/ProgramEnd.h"
#include "dialogue/ResumePoint.h"
#include "dialogue/TextIo.h"
#include "textio/Fault.h"

namespace leafturn {

// The program: the banner, then document after document the questions, the odd pages, the
// turn-over prompt and the even pages. Every fault of the text I/O layer is caught here, at the
// top, and the fault handler says where the dialogue resumes.
class PrintJobDialogue {
 public:
  explicit PrintJobDialogue(TextIo io);

  // Runs to the program's end and returns the exit status; SessionEnded leaves it when the
  // session is cut short.
  int run();

 private:
  void proceed(ResumePoint& point);
  void startUp();
  [[noreturn]] void runFrom(ResumePoint point);
  ResumePoint top();
  void askForListing();
  void askForFile();
  void askLinesPerPage();
  ResumePoint confirm();
  ResumePoint ready();
  ResumePoint turnOver();
  void printOddPages();
  void printEvenPages();
  ResumePoint askForAnother();
  [[noreturn]] void endAfterLastDocument();

  void printLine(std::string_view text);
  // Names the printer jobs from now on after the file and the pass.
  void nameJobs(std::string_view pass);
  std::string ask(std::string_view prompt);

  // The passes of a document, for a job the printer lost whole.
  enum class Pass { None, Odd, Even };
  // Hands the pass's job over before the wait that follows it.
  void handOver(Pass pass);
  // Looks again at the jobs of the document's last `passes` passes.
  void watchPasses(int passes);
  ResumePoint resumeAfterLoss(ResumePoint point);

  TextIo io_;
  JobSettings settings_;
  std::string directoryAnswer_;
  std::string pathAnswer_;
  std::string confirmAnswer_;
  std::string anotherAnswer_;
  PassWatch watch_;
  PagePrinter pages_;
  ProgramEnd end_;
  FaultHandler handler_;
  FaultTrap trap_;
  std::optional<Fault> pendingFault_;  // caught, not yet handed to the trap
  bool breakRequested_ = false;
  Pass lostPass_ = Pass::None;  // the pass whose job the printer lost, printed again from page 1
  Pass printing_ = Pass::None;  // the pass printed now, or the last one
};

}  // namespace leafturn
