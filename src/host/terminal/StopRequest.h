#pragma once

#include "devices/KeyboardDevice.h"

namespace leafturn::host {

// Whether the program is asked to stop now: an ending signal came, or the break key was typed,
// for a wait deep inside a library that cannot give way to the program's own (a CUPS send to a
// silent scheduler). The keys read to tell stay with the keyboard for the look that follows. A
// plain function of a context, as the CUPS module, with a C++ runtime of its own, calls it.
class StopRequest {
 public:
  explicit StopRequest(KeyboardDevice& keyboard) : keyboard_(keyboard) {}

  // `request` is a StopRequest.
  static bool requested(void* request) noexcept;

 private:
  KeyboardDevice& keyboard_;
};

}  // namespace leafturn::host
