/*
 * Follows one fault at a time, from record through runHandler until resumeAt clears its code and
 * the flag.
 */
#include "dialogue/FaultTrap.h"

#include <string>

namespace leafturn {

void FaultTrap::record(const Fault& fault) {
  lastFaultCode_ = fault.code();
  if (handling_) fatalStop(fault);
  handling_ = true;
}

ResumePoint FaultTrap::runHandler() {
  // A fault thrown by the handler skips resumeAt, so the flag stays set and the next record stops
  // the program.
  return resumeAt(handler_.handle(lastFaultCode_));
}

ResumePoint FaultTrap::resumeAt(ResumePoint point) {
  lastFaultCode_ = FaultCode::None;
  handling_ = false;
  return point;
}

void FaultTrap::fatalStop(const Fault& fault) {
  console_.endLine();
  std::string line(faultMessage(fault.code()));
  line += " in ";
  line += fault.origin();
  console_.printItem(line, ItemSeparator::LineEnd);
  end_.stop();
}

}  // namespace leafturn
