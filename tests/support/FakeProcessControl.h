#pragma once

#include "textio/ProcessControl.h"

namespace leafturn::testing {

// Thrown by FakeProcessControl::exitProcess so that a test sees the end of the process.
struct ProcessExited {
  int status;
};

// Ends the "process" by throwing ProcessExited; counts the pauses.
class FakeProcessControl : public ProcessControl {
 public:
  void pauseBriefly() override { ++pauses; }
  [[noreturn]] void exitProcess(int status) override { throw ProcessExited{status}; }

  int pauses = 0;
};

}  // namespace leafturn::testing
