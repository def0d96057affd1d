#pragma once

#include "textio/ProcessControl.h"
#include "textio/SessionEnded.h"

namespace leafturn::testing {

// Thrown by FakeProcessControl::exitProcess so that a test sees the end of the process.
struct ProcessExited {
  int status;
};

// Ends the "process" by throwing ProcessExited; counts the pauses and the looks at signals, and
// at the look numbered endAtLook (from 1) an ending signal has come.
class FakeProcessControl : public ProcessControl {
 public:
  void pauseBriefly() override { ++pauses; }
  [[noreturn]] void exitProcess(int status) override { throw ProcessExited{status}; }
  void actOnSignals() override {
    if (++looks == endAtLook) throw SessionEnded{};
  }

  int pauses = 0;
  int looks = 0;
  int endAtLook = 0;  // 0: no signal comes
};

}  // namespace leafturn::testing
