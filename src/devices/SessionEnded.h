#pragma once

#include <string>

namespace leafturn {

// Thrown when the program has to end before the dialogue is done: an ending signal, a terminal
// that went away, output that could not be written. It is neither a Fault nor the break: nothing
// in the dialogue catches it. The program entry cancels a print job that is still open, puts the
// terminal back, writes `message` (when there is one) to the standard error and ends with
// `status`, or, once everything is closed, by `signal`, so that the parent sees the program
// killed by it as by any Unix program.
struct SessionEnded {
  int status = 0;
  std::string message;
  int signal = 0;  // the ending signal, 0 when none cut the session short
};

}  // namespace leafturn
