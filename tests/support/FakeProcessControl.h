#pragma once

#include "devices/ProcessControl.h"
#include "devices/SessionEnded.h"

namespace leafturn::testing {

// Counts the pauses and the looks at signals; at the look numbered endAtLook (from 1) an ending
// signal has come.
class FakeProcessControl : public ProcessControl {
 public:
  void pauseBriefly() override { ++pauses; }
  void actOnSignals() override {
    if (++looks == endAtLook) throw SessionEnded{};
  }

  int pauses = 0;
  int looks = 0;
  int endAtLook = 0;  // 0: no signal comes
};

}  // namespace leafturn::testing
