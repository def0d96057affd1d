#pragma once

#include "dialogue/FaultHandler.h"
#include "dialogue/ProgramEnd.h"
#include "dialogue/ResumePoint.h"
#include "textio/Console.h"
#include "textio/Fault.h"
#include "textio/FaultCode.h"

namespace leafturn {

// How a fault caught at the dialogue's top level reaches the handler and how the handler hands
// control back. A fault while the handler runs is not handled again: it stops the program.
class FaultTrap {
 public:
  FaultTrap(Console& console, ProgramEnd& end, FaultHandler& handler)
      : console_(console), end_(end), handler_(handler) {}

  // Takes a caught fault: marks it as being handled, or stops when one is already handled.
  void record(const Fault& fault);
  bool isHandling() const { return handling_; }
  // Runs the handler on the fault being handled and returns where the dialogue resumes.
  ResumePoint runHandler();
  ResumePoint resumeAt(ResumePoint point);
  // The line end, the fault's message and where it arose, then the stop.
  [[noreturn]] void fatalStop(const Fault& fault);

 private:
  Console& console_;
  ProgramEnd& end_;
  FaultHandler& handler_;
  bool handling_ = false;
  FaultCode lastFaultCode_ = FaultCode::None;
};

}  // namespace leafturn
