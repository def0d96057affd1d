#pragma once

#include <chrono>

#include "devices/WriteWait.h"

namespace leafturn::host {

// How a printer port that takes no data is waited for, and for how long. A printer takes nothing
// for a while in its normal work: warming up from sleep (up to half a minute for a laser
// printer), working out a page before it asks for the next. One that has taken nothing for 45 s
// is off line, out of paper or jammed as far as the user can tell, and is reported so.
struct LpPortWait {
  WriteWait* wait = nullptr;  // beside the keyboard and the signals; none: the port alone
  std::chrono::milliseconds timeout = std::chrono::seconds(45);
};

}  // namespace leafturn::host
